#include "search/move/move_destination.h"

#include "search/match/file_names.h"

#include <string_view>
#include <vector>

namespace search {

namespace {

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        parts.emplace_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace

std::string destinationBytes(const std::string& chosen, const std::string& from) {
    if (isValidUtf8(from))
        return chosen;
    // Component by component from the top: as long as the chosen path goes the document's way,
    // each component is the document's own bytes; past where it turns off, the typed text.
    const std::vector<std::string> shown = components(chosen), raw = components(from);
    std::string out;
    bool sameWay = true;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            out += '/';
        // The last component is the name: the document's own bytes when it is the same name.
        if (i + 1 == shown.size()) {
            out += displayText(raw.back()) == shown[i] ? raw.back() : shown[i];
            break;
        }
        sameWay = sameWay && i + 1 < raw.size() && displayText(raw[i]) == shown[i];
        // A folder whose name is the very bytes chosen is that folder, even beside a GBK twin
        // that reads the same.
        if (sameWay && raw[i] != shown[i] && isFolder(out + shown[i]))
            sameWay = false;
        out += sameWay ? raw[i] : shown[i];
    }
    return out;
}

DialogStart dialogStart(const std::string& document) {
    const std::string_view path(document);
    const std::size_t slash = path.rfind('/');
    std::size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
    while (cut > 1 && !isValidUtf8(path.substr(0, cut))) {
        const std::size_t above = path.rfind('/', cut - 2);
        cut = above == std::string_view::npos ? 0 : above + 1;
    }
    return DialogStart{document.substr(0, cut), displayPath(path.substr(cut))};
}

} // namespace search
