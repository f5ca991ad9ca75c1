#pragma once

#include "search/match/smart_match.h"

#include <optional>
#include <string>
#include <string_view>

namespace search {

// A text with its letters folded for comparing without regard to case: ASCII by table,
// anything else through Qt's Unicode tables.
std::string caseFolded(std::string_view utf8);
// The same into a string kept by the caller, for the many names of a walk.
void caseFoldedInto(std::string_view utf8, std::string& out);

// The search pattern for a typed text: "*" + text + "*.*".
std::string searchPattern(std::string_view text);

// Whether a file name matches the search for a typed text, under the Windows file-name
// wildcards: '*' any run of characters, '?' any one character, letters without regard to case
// (non-ASCII letters too), and the pattern's closing ".*" also matching a name without a dot, so
// that a plain text matches every name that contains it, extension included. Names and text are
// UTF-8 (a name's legible form).
//
// With `smart`, the text is matched as SmartMatcher says instead: several keywords, pinyin.
class NameMatcher {
public:
    explicit NameMatcher(std::string_view text, bool smart = false);
    bool matches(std::string_view name) const;
    // Whether a name that is not valid UTF-8 matches: under any reading the program knows (GBK,
    // GB18030, Latin-1), or, for a text of ASCII characters only, by its bytes.
    bool matchesRaw(std::string_view raw) const;
    // A text that every name of ASCII characters alone holds if it matches, its letters in lower
    // case; empty when none can be told (a text with wildcards).
    std::string_view asciiNamesNeed() const;
    // The smart matcher, under smart matching.
    const SmartMatcher* smart() const { return m_smart ? &*m_smart : nullptr; }

private:
    bool m_ascii = false; // the text is ASCII
    bool m_wildcards = false;
    std::string m_needle;  // case-folded text, for the plain search
    std::u32string m_glob; // case-folded "*" + text + "*", for a text with wildcards
    std::optional<SmartMatcher> m_smart;
};

} // namespace search
