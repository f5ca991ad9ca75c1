#include "search/result_order.h"

#include <algorithm>
#include <string_view>

namespace search {

namespace {

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// -1, 0 or 1, as a before, like or after b.
int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(folded(a[i]));
        const auto y = static_cast<unsigned char>(folded(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

template <class T> int compareValues(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareBy(const SearchResult& a, const SearchResult& b, ResultColumn column) {
    switch (column) {
    case ResultColumn::Name:
        return compareFolded(a.displayName, b.displayName);
    case ResultColumn::Folder:
        return std::string_view(a.path)
            .substr(0, a.nameOffset)
            .compare(std::string_view(b.path).substr(0, b.nameOffset));
    case ResultColumn::Size:
        return compareValues(a.size, b.size);
    case ResultColumn::Modified:
        return compareValues(a.hasDetails() ? a.modified : INT64_MIN,
                             b.hasDetails() ? b.modified : INT64_MIN);
    case ResultColumn::WalkOrder:
        break;
    }
    return 0;
}

} // namespace

bool sortsBefore(std::span<const SearchResult> results, std::size_t a, std::size_t b, ResultSort sort) {
    int c = compareBy(results[a], results[b], sort.column);
    if (sort.column == ResultColumn::WalkOrder)
        c = compareValues(a, b);
    if (sort.descending)
        c = -c;
    return c != 0 ? c < 0 : a < b;
}

std::vector<std::size_t> shownOrder(std::span<const SearchResult> results, FileType type, ResultSort sort) {
    std::vector<std::size_t> order;
    order.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        if (isOfType(results[i].name(), type))
            order.push_back(i);
    if (sort != ResultSort{})
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return sortsBefore(results, a, b, sort); });
    return order;
}

} // namespace search
