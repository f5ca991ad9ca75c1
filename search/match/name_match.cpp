#include "search/match/name_match.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

namespace search {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII letters to lower case, in place: the fast path of the case folding.
void lowerAscii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::u32string codePoints(std::string_view utf8) {
    QString s = base::toQString(utf8);
    std::u32string out;
    for (char32_t c : s.toUcs4())
        out += c;
    return out;
}

// Glob matching with '*' and '?', linear in practice: on a mismatch it backtracks only to the
// last '*'.
bool glob(std::u32string_view pattern, std::u32string_view text) {
    std::size_t p = 0, t = 0, starP = std::u32string_view::npos, starT = 0;
    while (t < text.size()) {
        // A '*' of the pattern is always a wildcard, also over a '*' in the name.
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::u32string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

namespace {

// Whether every character of a UTF-8 text beyond ASCII lies where no letter has a case: the CJK
// symbols, kana, Han characters and Hangul (U+3000 to U+9FFF, U+AC00 to U+D7FF), which is where
// nearly every character of a Chinese name lies. Such a text folds by its ASCII letters alone.
bool foldsAsAscii(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xF0) != 0xE0 || i + 1 >= s.size())
            return false; // two or four bytes: below U+0800 or beyond U+FFFF
        const auto next = static_cast<unsigned char>(s[i + 1]);
        const unsigned top = ((c & 0x0Fu) << 4) | ((next >> 2) & 0x0Fu); // the code point's first byte
        if (!((top >= 0x30 && top <= 0x9F) || (top >= 0xAC && top <= 0xD7)))
            return false;
        i += 3;
    }
    return true;
}

} // namespace

void caseFoldedInto(std::string_view s, std::string& out) {
    if (foldsAsAscii(s)) {
        out.assign(s);
        lowerAscii(out);
        return;
    }
    out = base::toUtf8(base::toQString(s).toCaseFolded());
}

std::string caseFolded(std::string_view s) {
    std::string out;
    caseFoldedInto(s, out);
    return out;
}

std::string searchPattern(std::string_view text) {
    return "*" + std::string(text) + "*.*";
}

NameMatcher::NameMatcher(std::string_view text, bool smart)
    : m_ascii(isAscii(text)), m_wildcards(text.find_first_of("*?") != std::string_view::npos),
      m_needle(caseFolded(text)) {
    if (smart)
        m_smart.emplace(text);
    // "*T*.*" with its closing ".*" free to match the end of a name is "*T*".
    if (m_wildcards)
        m_glob = codePoints("*" + m_needle + "*");
}

bool NameMatcher::matches(std::string_view name) const {
    if (m_smart)
        return m_smart->matches(name);
    thread_local std::string folded;
    caseFoldedInto(name, folded);
    if (!m_wildcards)
        return m_needle.empty() ||
               memmem(folded.data(), folded.size(), m_needle.data(), m_needle.size()) != nullptr;
    return glob(m_glob, codePoints(folded));
}

std::string_view NameMatcher::asciiNamesNeed() const {
    if (m_smart)
        return m_smart->asciiNamesNeed();
    return m_wildcards ? std::string_view() : std::string_view(m_needle);
}

bool NameMatcher::matchesRaw(std::string_view raw) const {
    std::string gbk = decodeGbk(raw);
    if (!gbk.empty() && matches(gbk))
        return true;
    // Latin-1: every byte is the character of the same number.
    std::string latin;
    for (char b : raw) {
        auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            latin += b;
        } else {
            latin += static_cast<char>(0xC0 | (c >> 6));
            latin += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (matches(latin))
        return true;
    if (!m_ascii || m_smart)
        return false;
    // The bytes themselves, ASCII letters folded; a byte of 0x80 or more is one character.
    std::string bytes(raw);
    lowerAscii(bytes);
    if (!m_wildcards)
        return memmem(bytes.data(), bytes.size(), m_needle.data(), m_needle.size()) != nullptr;
    std::u32string chars;
    for (char c : bytes)
        chars += static_cast<char32_t>(static_cast<unsigned char>(c));
    return glob(m_glob, chars);
}

} // namespace search
