#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace search {

// One keyword of smart matching, read along a name as a bit-parallel automaton: bit q of the
// state says that the first q characters of the keyword have been matched, ending at the
// character just read; a Han character of the name moves each state on by a leading part of one
// of its readings. For keywords of up to 63 characters with no '*' (a '?' is any one character),
// which is nearly every keyword typed; SmartMatcher keeps its general automaton for the rest.
class KeywordAutomaton {
public:
    static bool fits(const std::u32string& keyword);
    explicit KeywordAutomaton(const std::u32string& keyword);

    // Whether the keyword matches somewhere in a case-folded name (valid UTF-8), its full-width
    // ASCII read as ASCII.
    bool matches(std::string_view foldedUtf8) const;

private:
    std::uint64_t literal(char32_t c) const;

    std::uint64_t m_goal = 0;
    std::uint64_t m_any = 0;                  // the '?' positions
    std::array<std::uint64_t, 128> m_ascii{}; // positions of each ASCII character
    std::vector<std::pair<char32_t, std::uint64_t>> m_others;
    // For each syllable, for each length 1..6 of its leading part, the positions it may start at.
    static constexpr std::size_t kLongestSyllable = 6;
    std::vector<std::array<std::uint64_t, kLongestSyllable>> m_syllables;
    std::vector<bool> m_spells; // which syllables spell any part of the keyword at all
};

} // namespace search
