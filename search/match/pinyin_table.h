#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The Mandarin readings of the Han characters, generated at build time from the Unicode Han
// database (tools/pinyin/make_pinyin_table.py): lower-case Latin letters without tones.
namespace search::pinyin {

struct Character {
    char32_t codePoint;
    std::uint32_t first; // into readingList()
    std::uint8_t count;
};

// The distinct syllables, in byte order.
std::span<const std::string_view> syllables();
// For each character, `count` numbers into syllables(), from `first` on.
std::span<const std::uint16_t> readingList();
// The characters that have readings, in code point order.
std::span<const Character> characters();

} // namespace search::pinyin
