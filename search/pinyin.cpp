#include "search/pinyin.h"

#include "search/pinyin_table.h"

#include <algorithm>

namespace search {

std::span<const std::uint16_t> pinyinSyllables(char32_t character) {
    // Han characters start at U+2E80; everything below has no reading.
    if (character < 0x2E80)
        return {};
    auto chars = pinyin::characters();
    auto it = std::lower_bound(chars.begin(), chars.end(), character,
                               [](const pinyin::Character& c, char32_t cp) { return c.codePoint < cp; });
    if (it == chars.end() || it->codePoint != character)
        return {};
    return pinyin::readingList().subspan(it->first, it->count);
}

std::string_view pinyinSyllable(std::uint16_t number) {
    return pinyin::syllables()[number];
}

std::vector<std::string_view> pinyinReadings(char32_t character) {
    std::vector<std::string_view> out;
    for (std::uint16_t s : pinyinSyllables(character))
        out.push_back(pinyinSyllable(s));
    return out;
}

} // namespace search
