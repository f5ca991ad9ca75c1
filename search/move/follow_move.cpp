#include "search/move/follow_move.h"

#include "search/match/file_names.h"

namespace search {

bool followMove(SearchResult& result, const std::string& from, const std::string& to) {
    if (result.path != from)
        return false;
    result.path = to;
    result.nameOffset = to.rfind('/') + 1;
    result.displayName = displayText(result.name());
    return true;
}

} // namespace search
