#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace search {

// The readings of one character in Latin letters without tones (长: "chang", "zhang"), as
// numbers of syllables; empty for a character that is not Han or has none.
std::span<const std::uint16_t> pinyinSyllables(char32_t character);
std::string_view pinyinSyllable(std::uint16_t number);

// The ideographs from U+3400 to U+9FFF that have a reading beginning with `letter` (a to z), as
// bits by code point from U+3400 (bit c % 64 of word c / 64); empty for any other letter.
inline constexpr char32_t kReadFromFirst = 0x3400, kReadFromLast = 0x9FFF;
std::span<const std::uint64_t> ideographsReadFrom(char letter);

// The same as text, for tests and tools.
std::vector<std::string_view> pinyinReadings(char32_t character);

} // namespace search
