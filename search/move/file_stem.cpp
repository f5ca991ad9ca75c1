#include "search/move/file_stem.h"

#include <algorithm>
#include <cctype>

namespace search {

namespace {

// Extensions of two parts: a compressed tar archive is one type, not a ".gz" file.
constexpr std::string_view kTarSuffixes[] = {".tar.gz", ".tar.bz2",  ".tar.xz", ".tar.zst",
                                             ".tar.lz", ".tar.lzma", ".tar.Z"};

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

std::string_view fileStem(std::string_view name) {
    for (std::string_view suffix : kTarSuffixes)
        if (name.size() > suffix.size() && endsWithIgnoringCase(name, suffix))
            return name.substr(0, name.size() - suffix.size());
    // A leading dot marks a hidden file, not an extension.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace search
