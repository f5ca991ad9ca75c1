#pragma once

// Which results a list shows, and in what order: those of one kind, sorted by one column.

#include "search/match/file_types.h"
#include "search/walk/folder_walk.h"

#include <cstddef>
#include <span>
#include <vector>

namespace search {

// The columns of the result list, in the order it shows them; WalkOrder is the place a result
// was found at, the order the walk gave (序号).
enum class ResultColumn { Name, Folder, Size, Modified, WalkOrder };
inline constexpr int kResultColumns = 5;

struct ResultSort {
    ResultColumn column = ResultColumn::WalkOrder;
    bool descending = false;
    bool operator==(const ResultSort&) const = default;
};

// The indices into `results` of those of `type`, sorted as asked. Stable either way: results
// that sort alike stay in the walk's order, also in the reverse order. Names compare by their
// legible form without regard to case, Han characters after all others and among themselves by
// their reading (阿 before 八 before 中), as a Chinese file manager lists them; folders by their
// path; an unknown size or time comes before every known one.
std::vector<std::size_t> shownOrder(std::span<const SearchResult> results, FileType type, ResultSort sort);

// Whether result `a` comes before result `b` (indices into `results`) in the sort's order, ties
// left to the walk's order: what shownOrder sorts by, for putting later results in place.
bool sortsBefore(std::span<const SearchResult> results, std::size_t a, std::size_t b, ResultSort sort);

} // namespace search
