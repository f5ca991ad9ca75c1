#include "search/result_order.h"

#include "search/match/pinyin.h"
#include "search/match/smart_match.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace search {

namespace {

// Above every character: a Han character with a reading sorts after all others.
constexpr char32_t kReadMark = 0x200000;

// What a name sorts by: its characters case-folded, each Han character that has a reading as
// the mark, its first reading's letters, a 0 that puts a shorter reading first, and itself, so
// that characters of one reading keep an order of their own.
std::u32string nameKey(std::string_view legible) {
    std::u32string key;
    for (char32_t c : foldedCharacters(legible)) {
        const auto syllables = pinyinSyllables(c);
        if (syllables.empty()) {
            key.push_back(c);
            continue;
        }
        key.push_back(kReadMark);
        for (char letter : pinyinSyllable(syllables.front()))
            key.push_back(static_cast<unsigned char>(letter));
        key.push_back(0);
        key.push_back(c);
    }
    return key;
}

int compareNames(std::string_view a, std::string_view b) {
    return nameKey(a).compare(nameKey(b));
}

template <class T> int compareValues(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareBy(const SearchResult& a, const SearchResult& b, ResultColumn column) {
    switch (column) {
    case ResultColumn::Name:
        return compareNames(a.displayName, b.displayName);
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

// Whether a comes first, given how they compare: ties in the walk's order, either way.
bool firstOf(int c, bool descending, std::size_t a, std::size_t b) {
    if (descending)
        c = -c;
    return c != 0 ? c < 0 : a < b;
}

} // namespace

bool sortsBefore(std::span<const SearchResult> results, std::size_t a, std::size_t b, ResultSort sort) {
    int c = compareBy(results[a], results[b], sort.column);
    if (sort.column == ResultColumn::WalkOrder)
        c = compareValues(a, b);
    return firstOf(c, sort.descending, a, b);
}

std::vector<std::size_t> shownOrder(std::span<const SearchResult> results, FileType type, ResultSort sort) {
    std::vector<std::size_t> order;
    order.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        if (isOfType(results[i].name(), type))
            order.push_back(i);
    if (sort.column == ResultColumn::Name) {
        // Each name's key once, not once for each comparison.
        std::vector<std::u32string> keys(results.size());
        for (std::size_t i : order)
            keys[i] = nameKey(results[i].displayName);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return firstOf(keys[a].compare(keys[b]), sort.descending, a, b);
        });
    } else if (sort != ResultSort{}) {
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return sortsBefore(results, a, b, sort); });
    }
    return order;
}

} // namespace search
