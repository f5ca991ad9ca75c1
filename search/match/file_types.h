#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace search {

// The kinds of document a search may be narrowed to, by the name's extension.
enum class FileType { All, Documents, Drawings, Pictures, Archives };

struct FileTypeName {
    FileType type;
    std::string_view caption; // as the window and qiaojiang-cli show it: 全部, 文档, ...
    std::string_view alias;   // the English word qiaojiang-cli takes as well
};

// Every kind, 全部 first, in the order the window's drop-down offers them.
std::span<const FileTypeName> fileTypeNames();

// The kind named by its caption or its English word (in any case); nullopt for any other text.
std::optional<FileType> fileTypeNamed(std::string_view name);

std::string_view fileTypeCaption(FileType type);

// Whether a file name (bytes; only its ASCII extension is looked at) is of the kind: its
// extension, the text after its last '.', one of the kind's, without regard to case. Every name
// is of FileType::All.
bool isOfType(std::string_view name, FileType type);

} // namespace search
