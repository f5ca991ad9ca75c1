#include "search/open/document_opening.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"

#include <QString>

namespace search {

namespace {

std::string firstCharacters(std::string_view utf8, qsizetype count) {
    QString s = base::toQString(utf8);
    // Count characters, not UTF-16 units, so a name beyond the basic plane is not cut in half.
    qsizetype end = 0;
    for (qsizetype n = 0; end < s.size() && n < count; ++n)
        end += (s.at(end).isHighSurrogate() && end + 1 < s.size()) ? 2 : 1;
    return base::toUtf8(s.left(end));
}

} // namespace

OpeningPlan planOpening(std::string_view name, std::string_view path) {
    // A name without a dot is opened all the same (a click that did nothing would look broken).
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return OpeningPlan{std::string(), firstCharacters(path, 20) + "..." + std::string(name)};
    return OpeningPlan{std::string(name.substr(dot + 1)),
                       firstCharacters(path, 20) + "..." + std::string(name.substr(0, dot))};
}

OpeningReport openDocument(const ProgramStore& store, const SearchResult& result, Launcher& launcher) {
    const OpeningPlan plan = planOpening(result.displayName, displayPath(result.path));
    const std::optional<std::string> program =
        plan.extension.empty() ? std::nullopt : store.registeredProgram(plan.extension);
    const bool opened =
        program ? launcher.startProgram(*program, result.path) : launcher.openWithDefault(result.path);
    if (!opened)
        return OpeningReport{std::nullopt, std::string(kOpenFailed)};
    return OpeningReport{std::string(kOpenedPrefix) + plan.extension + std::string(kOpenedSuffix),
                         plan.label};
}

} // namespace search
