#include "search/move/move_many.h"

#include "search/match/file_names.h"
#include "search/store/start_folder.h"

#include <algorithm>

namespace search {

std::vector<ManyMoved> moveIntoFolder(const std::vector<SearchResult>& documents, const std::string& folder) {
    std::vector<ManyMoved> moves;
    const std::string into = withOneSeparator(folder);
    for (const SearchResult& d : documents) {
        ManyMoved m{d.path, into + std::string(d.name()), d.displayName};
        m.result = moveFile(m.from, m.to);
        moves.push_back(std::move(m));
    }
    return moves;
}

std::string manyMovedReport(const std::vector<ManyMoved>& moves, const std::string& legibleFolder) {
    const auto moved = std::count_if(moves.begin(), moves.end(),
                                     [](const ManyMoved& m) { return m.result == MoveResult::Moved; });
    std::string text = "已移动 " + std::to_string(moved) + " 个文件到 " + withOneSeparator(legibleFolder);
    const std::size_t refused = moves.size() - static_cast<std::size_t>(moved);
    if (refused == 0)
        return text;
    text += "；未移动 " + std::to_string(refused) + " 个：";
    bool first = true;
    for (const ManyMoved& m : moves) {
        if (m.result == MoveResult::Moved)
            continue;
        if (!first)
            text += "、";
        first = false;
        text += visibleText(m.legibleName) + "（" + std::string(moveRefusalText(m.result)) + "）";
    }
    return text;
}

} // namespace search
