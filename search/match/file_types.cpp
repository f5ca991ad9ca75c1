#include "search/match/file_types.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace search {

namespace {

constexpr std::array<FileTypeName, 5> kNames{{
    {FileType::All, "全部", "all"},
    {FileType::Documents, "文档", "documents"},
    {FileType::Drawings, "图纸", "drawings"},
    {FileType::Pictures, "图片", "pictures"},
    {FileType::Archives, "压缩包", "archives"},
}};

// Office documents of both the Microsoft and the WPS families, and plain text.
constexpr std::string_view kDocuments[] = {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx",
                                           "txt", "rtf", "wps",  "et",  "dps",  "odt", "ods"};
// Drawings of the CAD programs and their exchange formats.
constexpr std::string_view kDrawings[] = {"dwg", "dxf", "dwf", "step", "stp", "igs", "iges"};
constexpr std::string_view kPictures[] = {"jpg",  "jpeg", "png", "gif",  "bmp", "tif",
                                          "tiff", "webp", "svg", "heic", "ico"};
// A compressed tar (.tar.gz) counts by its last extension.
constexpr std::string_view kArchives[] = {"zip", "rar", "7z",   "tar", "gz",  "tgz",
                                          "bz2", "xz",  "tbz2", "txz", "zst", "cab"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::span<const std::string_view> extensionsOf(FileType type) {
    switch (type) {
    case FileType::Documents:
        return kDocuments;
    case FileType::Drawings:
        return kDrawings;
    case FileType::Pictures:
        return kPictures;
    case FileType::Archives:
        return kArchives;
    case FileType::All:
        break;
    }
    return {};
}

} // namespace

std::span<const FileTypeName> fileTypeNames() {
    return kNames;
}

std::optional<FileType> fileTypeNamed(std::string_view name) {
    for (const FileTypeName& n : kNames)
        if (name == n.caption || sameIgnoringCase(name, n.alias))
            return n.type;
    return std::nullopt;
}

std::string_view fileTypeCaption(FileType type) {
    for (const FileTypeName& n : kNames)
        if (n.type == type)
            return n.caption;
    return kNames[0].caption;
}

bool isOfType(std::string_view name, FileType type) {
    if (type == FileType::All)
        return true;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false; // no extension; a name such as ".zip" is a hidden file's name, not a type
    const std::string_view extension = name.substr(dot + 1);
    const std::span<const std::string_view> extensions = extensionsOf(type);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](std::string_view e) { return sameIgnoringCase(extension, e); });
}

} // namespace search
