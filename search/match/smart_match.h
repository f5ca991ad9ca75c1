#pragma once

#include "search/match/keyword_automaton.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// Smart matching, which the user may turn on: a text with blanks (ASCII or ideographic) is
// several keywords, and a name matches when each keyword matches somewhere in it, in any order.
// A keyword matches by characters, letters without regard to case and full-width letters as
// their ASCII twins, and each Han character of the name also by its Mandarin reading in Latin
// letters without tones: by the whole reading or any leading part of it, from its first letter
// (电路图 by dianlutu, dlt, dianl, DianLu, 电lu or d路; 长 by chang and by zhang). "*" and "?"
// keep their wildcard meaning inside a keyword.
class SmartMatcher {
public:
    explicit SmartMatcher(std::string_view text);
    // A legible (UTF-8) name.
    bool matches(std::string_view name) const;
    // A text that every name of ASCII characters alone holds if it matches, its letters in lower
    // case: the longest keyword without a wildcard (such a name has nothing to read otherwise);
    // empty when every keyword has one.
    std::string_view asciiNamesNeed() const;
    // The letters a name must have among lettersFound to match (LetterSet, as bits): each letter
    // of every keyword among the letters, and among those a character may begin with, each that
    // must begin one (a keyword's first, and one that follows a character no reading spells it
    // after).
    std::uint64_t lettersNeeded() const { return m_lettersNeeded; }
    // As matches, for a name known to have the letters needed.
    bool matchesHaving(std::string_view name) const;

private:
    struct Keyword {
        std::u32string chars;
        bool plain = false;          // no wildcard, so a plain search for the characters may decide
        std::string utf8;            // the folded keyword, for that plain search
        bool spellsReadings = false; // it has a Latin letter, which may begin a reading
        std::optional<KeywordAutomaton> automaton; // for the keywords it fits
    };
    bool matchesKeyword(const Keyword& keyword, const std::u32string& name) const;
    // Whether a character of the name could begin the keyword chosen for it: the keyword's first
    // character itself, or an ideograph with a reading from its letter; false lets the name go
    // without folding or decoding it. Any character it cannot judge could.
    bool mayBegin(std::string_view name) const;

    std::vector<Keyword> m_keywords;
    bool m_begins = false;                     // there is a keyword mayBegin can judge by
    char32_t m_first = 0;                      // its first character
    std::span<const std::uint64_t> m_readFrom; // the ideographs with a reading from it
    std::uint64_t m_lettersNeeded = 0;
};

// The letters a keyword may find in a name, as bits: bit i (0 for a, to 25 for z) for each letter
// the name holds, in either case or full width, or the readings of its characters spell, and bit
// 32 + i for each a character of it may begin with (itself, or a reading's first letter); all of
// them for a name that is not valid UTF-8 (it is matched under several decodings). A name matches
// only if it has all the letters the matcher needs; told once for each name of an index, it lets
// most names go unread.
inline constexpr std::uint64_t kEveryLetter = 0x03FFFFFF03FFFFFFull;
struct NameLetters {
    std::uint64_t letters = 0;
    bool valid = true; // the name is valid UTF-8
    bool ascii = true; // of ASCII characters alone
};
NameLetters lettersFound(std::string_view name);

// The characters of a text, case-folded, full-width ASCII as ASCII.
std::u32string foldedCharacters(std::string_view utf8);

} // namespace search
