#include "search/match/pinyin.h"

#include "search/match/pinyin_table.h"

#include <algorithm>
#include <vector>

namespace search {

namespace {

// The ideographs most names hold (U+3400 to U+9FFF) by their code point at once: each the place
// of its entry in characters() plus one, or 0 for none. Other characters are searched for.
constexpr char32_t kIndexedFirst = 0x3400, kIndexedLast = 0x9FFF;

const std::vector<std::uint32_t>& directIndex() {
    static const std::vector<std::uint32_t> index = [] {
        std::vector<std::uint32_t> out(kIndexedLast - kIndexedFirst + 1, 0);
        const auto chars = pinyin::characters();
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (chars[i].codePoint >= kIndexedFirst && chars[i].codePoint <= kIndexedLast)
                out[chars[i].codePoint - kIndexedFirst] = static_cast<std::uint32_t>(i + 1);
        return out;
    }();
    return index;
}

} // namespace

std::span<const std::uint16_t> pinyinSyllables(char32_t character) {
    // Han characters start at U+2E80; everything below has no reading.
    if (character < 0x2E80)
        return {};
    auto chars = pinyin::characters();
    if (character >= kIndexedFirst && character <= kIndexedLast) {
        const std::uint32_t at = directIndex()[character - kIndexedFirst];
        if (at == 0)
            return {};
        return pinyin::readingList().subspan(chars[at - 1].first, chars[at - 1].count);
    }
    auto it = std::lower_bound(chars.begin(), chars.end(), character,
                               [](const pinyin::Character& c, char32_t cp) { return c.codePoint < cp; });
    if (it == chars.end() || it->codePoint != character)
        return {};
    return pinyin::readingList().subspan(it->first, it->count);
}

std::span<const std::uint64_t> ideographsReadFrom(char letter) {
    constexpr std::size_t kWords = (kReadFromLast - kReadFromFirst) / 64 + 1;
    using Bits = std::vector<std::uint64_t>;
    static const std::vector<Bits> byLetter = [] {
        std::vector<Bits> out(26, Bits(kWords, 0));
        const auto syllables = pinyin::syllables();
        const auto readings = pinyin::readingList();
        for (const pinyin::Character& c : pinyin::characters()) {
            if (c.codePoint < kReadFromFirst || c.codePoint > kReadFromLast)
                continue;
            const char32_t at = c.codePoint - kReadFromFirst;
            for (std::uint16_t s : readings.subspan(c.first, c.count)) {
                const std::string_view reading = syllables[s];
                if (!reading.empty() && reading[0] >= 'a' && reading[0] <= 'z')
                    out[static_cast<std::size_t>(reading[0] - 'a')][at / 64] |= std::uint64_t{1} << (at % 64);
            }
        }
        return out;
    }();
    if (letter < 'a' || letter > 'z')
        return {};
    return byLetter[static_cast<std::size_t>(letter - 'a')];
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
