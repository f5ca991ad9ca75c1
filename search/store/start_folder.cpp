#include "search/store/start_folder.h"

#include "search/match/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace search {

std::string homeFolder() {
    return base::userHome().value_or("/");
}

std::string withoutSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? "/" : folder;
}

std::string withOneSeparator(const std::string& folder) {
    std::string f = withoutSeparator(folder);
    return f == "/" ? f : f + "/";
}

std::optional<std::string> workingFolder() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::optional<std::string> absoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return withOneSeparator(folder);
    const std::optional<std::string> here = workingFolder();
    if (!here || here->empty() || here->front() != '/')
        return std::nullopt;
    return withOneSeparator(withOneSeparator(*here) + folder);
}

std::optional<std::string> savedStartFolder(const ProgramStore& store) {
    std::optional<std::string> saved = store.defaultFolder();
    if (!saved || saved->empty() || saved->front() != '/')
        return std::nullopt;
    return withoutSeparator(*saved);
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a file: URI, each %XX its byte; nothing for one of another host.
std::optional<std::string> uriPath(std::string_view uri) {
    uri.remove_prefix(7); // "file://"
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    std::string path;
    for (std::size_t i = slash; i < uri.size(); ++i) {
        const int high = uri[i] == '%' && i + 2 < uri.size() ? hexDigit(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(uri[i + 2]) : -1;
        if (low >= 0) {
            path.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
    return path;
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string shownName(std::string_view name) {
    return visibleText(displayText(name));
}

} // namespace

std::optional<std::string> typedFolder(std::string_view typed, const std::string& home,
                                       const std::string& current) {
    while (!typed.empty() && isBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back()))
        typed.remove_suffix(1);
    if (typed.empty())
        return std::nullopt;
    std::string path(typed);
    if (typed.starts_with("file://")) {
        std::optional<std::string> decoded = uriPath(typed);
        if (!decoded)
            return std::nullopt;
        path = std::move(*decoded);
    } else if (typed == "~" || typed.starts_with("~/")) {
        path = withOneSeparator(home) + path.substr(std::min<std::size_t>(2, path.size()));
    } else if (typed.front() != '/') {
        path = withOneSeparator(current) + path;
    }
    std::vector<std::string_view> kept;
    for (std::string_view part : components(path)) {
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (part != ".") {
            kept.push_back(part);
        }
    }
    std::string folder;
    for (std::string_view part : kept)
        folder.append("/").append(part);
    return folder.empty() ? "/" : folder;
}

std::string shownToBytes(const std::string& shown, const std::vector<std::string>& known) {
    if (shown.empty() || shown.front() != '/')
        return shown;
    const std::vector<std::string_view> typed = components(shown);
    std::size_t best = 0;
    std::vector<std::string_view> bytes;
    for (const std::string& k : known) {
        const std::vector<std::string_view> parts = components(k);
        std::size_t same = 0;
        while (same < parts.size() && same < typed.size() && shownName(parts[same]) == typed[same])
            ++same;
        if (same > best) {
            best = same;
            bytes.assign(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(same));
        }
    }
    if (best == 0)
        return shown;
    std::string path;
    for (std::size_t i = 0; i < typed.size(); ++i)
        path.append("/").append(i < best ? bytes[i] : typed[i]);
    if (shown.size() > 1 && shown.back() == '/')
        path.push_back('/');
    return path;
}

std::string shownPath(std::string_view raw) {
    return visibleText(displayPath(raw));
}

std::string startFolder(const ProgramStore& store) {
    std::optional<std::string> saved = savedStartFolder(store);
    return saved && isFolder(*saved) ? *saved : homeFolder();
}

} // namespace search
