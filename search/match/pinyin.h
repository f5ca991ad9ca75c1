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

// The same as text, for tests and tools.
std::vector<std::string_view> pinyinReadings(char32_t character);

} // namespace search
