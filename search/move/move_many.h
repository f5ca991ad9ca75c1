#pragma once

// Several documents moved into one folder, each by the safe move, and what is said of it.

#include "search/move/move_file.h"
#include "search/walk/folder_walk.h"

#include <string>
#include <vector>

namespace search {

struct ManyMoved {
    std::string from;
    std::string to; // the folder followed by the document's own name
    std::string legibleName;
    MoveResult result = MoveResult::Failed;
};

// Moves each result into `folder` (raw bytes) under its own name, one after another, never
// replacing anything; a refusal of one leaves the others to be moved.
std::vector<ManyMoved> moveIntoFolder(const std::vector<SearchResult>& documents, const std::string& folder);

// "已移动 3 个文件到 /x/；未移动 1 个：a.pdf（…）": how many moved and where, then each refused one
// with its reason.
std::string manyMovedReport(const std::vector<ManyMoved>& moves, const std::string& legibleFolder);

} // namespace search
