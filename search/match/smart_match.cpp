#include "search/match/smart_match.h"

#include "base/qt_text.h"
#include "search/match/name_match.h"
#include "search/match/pinyin.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <span>

namespace search {

namespace {

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

std::string utf8Of(const std::u32string& chars) {
    return base::toUtf8(QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())));
}

} // namespace

std::u32string foldedCharacters(std::string_view utf8) {
    std::string folded = caseFolded(utf8);
    QString s = base::toQString(folded);
    std::u32string out;
    for (char32_t c : s.toUcs4()) {
        // Letters and digits typed in a Chinese input mode are their ASCII twins.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        out += c;
    }
    return out;
}

SmartMatcher::SmartMatcher(std::string_view text) {
    std::u32string chars = foldedCharacters(text);
    std::u32string word;
    auto flush = [&] {
        if (word.empty())
            return;
        Keyword k;
        k.chars = word;
        k.plain = word.find_first_of(U"*?") == std::u32string::npos;
        k.spellsReadings =
            std::any_of(word.begin(), word.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; });
        k.utf8 = utf8Of(word);
        if (KeywordAutomaton::fits(word))
            k.automaton.emplace(word);
        m_keywords.push_back(std::move(k));
        word.clear();
    };
    for (char32_t c : chars) {
        if (isBlank(c))
            flush();
        else
            word += c;
    }
    flush();
    // The keyword whose first character the fewest ideographs can begin with: one that is ASCII
    // or an ideograph itself, in a keyword without a wildcard (a '?' could begin it anywhere).
    std::size_t fewest = SIZE_MAX;
    for (const Keyword& k : m_keywords) {
        const char32_t c = k.chars.front();
        if (!k.plain || !(c < 0x80 || (c >= kReadFromFirst && c <= kReadFromLast)))
            continue;
        const auto readFrom =
            c < 0x80 ? ideographsReadFrom(static_cast<char>(c)) : std::span<const std::uint64_t>();
        std::size_t count = 0;
        for (std::uint64_t w : readFrom)
            count += static_cast<std::size_t>(__builtin_popcountll(w));
        if (count < fewest) {
            fewest = count;
            m_begins = true;
            m_first = c;
            m_readFrom = readFrom;
        }
    }
}

bool SmartMatcher::mayBegin(std::string_view name) const {
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            const char32_t folded = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
            if (folded == m_first)
                return true;
            ++i;
            continue;
        }
        // Three bytes for a character of the ideographs' block; any other is not judged here.
        if ((c & 0xF0) != 0xE0 || i + 2 >= n)
            return true;
        const char32_t cp = (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
        if (cp < kReadFromFirst || cp > kReadFromLast || cp == m_first)
            return true;
        const char32_t at = cp - kReadFromFirst;
        if (!m_readFrom.empty() && (m_readFrom[at / 64] >> (at % 64)) & 1)
            return true;
        i += 3;
    }
    return false;
}

namespace {

// Whether a UTF-8 name may hold a character that matches other than by itself: one with a
// Mandarin reading, or a full-width letter read as its ASCII twin. Those all lie from U+2000 on
// (Han characters, radicals, compatibility ideographs, full-width forms, the planes beyond).
bool mayReadOtherwise(std::string_view utf8) {
    for (char b : utf8)
        if (static_cast<unsigned char>(b) >= 0xE2)
            return true;
    return false;
}

// The characters of a case-folded name (valid UTF-8), full-width ASCII as ASCII: foldedCharacters
// without its second folding and without a round trip through QString, for the many names a
// walk matches.
void decodeFolded(std::string_view utf8, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
        for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            cp -= 0xFEE0;
        if (cp >= U'A' && cp <= U'Z')
            cp += U'a' - U'A';
        out += cp;
        i += len;
    }
}

} // namespace

std::string_view SmartMatcher::asciiNamesNeed() const {
    std::string_view longest;
    for (const Keyword& k : m_keywords)
        if (k.plain && k.utf8.size() > longest.size())
            longest = k.utf8;
    return longest;
}

bool SmartMatcher::matches(std::string_view name) const {
    if (m_keywords.empty() || (m_begins && !mayBegin(name)))
        return false;
    thread_local std::u32string chars;
    bool decoded = false;
    thread_local std::string folded;
    caseFoldedInto(name, folded);
    const bool readings = mayReadOtherwise(folded);
    for (const Keyword& k : m_keywords) {
        // Many names match a keyword by its characters alone; where no character of the name
        // reads otherwise, or the keyword has no letter to spell a reading, nothing else can.
        if (k.plain && memmem(folded.data(), folded.size(), k.utf8.data(), k.utf8.size()))
            continue;
        if (k.plain && (!readings || !k.spellsReadings))
            return false;
        if (k.automaton) {
            if (!k.automaton->matches(folded))
                return false;
            continue;
        }
        if (!decoded) {
            decodeFolded(folded, chars);
            decoded = true;
        }
        if (!matchesKeyword(k, chars))
            return false;
    }
    return true;
}

// The keyword read along the name as an automaton: the set of keyword positions reached so far,
// a new start at every character of the name. For the keywords KeywordAutomaton does not fit.
bool SmartMatcher::matchesKeyword(const Keyword& keyword, const std::u32string& name) const {
    const std::u32string& k = keyword.chars;
    const std::size_t m = k.size();
    thread_local std::vector<char> now, next;
    now.assign(m + 1, 0);
    next.assign(m + 1, 0);
    auto close = [&](std::vector<char>& states) {
        // A '*' may match nothing.
        for (std::size_t q = 0; q < m; ++q)
            if (states[q] && k[q] == U'*')
                states[q + 1] = 1;
        return states[m] != 0;
    };
    for (char32_t c : name) {
        now[0] = 1;
        if (close(now))
            return true;
        std::fill(next.begin(), next.end(), 0);
        std::span<const std::uint16_t> readings = pinyinSyllables(c);
        for (std::size_t q = 0; q < m; ++q) {
            if (!now[q])
                continue;
            if (k[q] == U'*')
                next[q] = 1;
            if (k[q] == U'?' || k[q] == c)
                next[q + 1] = 1;
            // A Han character by its reading, whole or a leading part of it.
            for (std::uint16_t s : readings) {
                std::string_view r = pinyinSyllable(s);
                for (std::size_t len = 1; len <= r.size() && q + len <= m; ++len) {
                    if (k[q + len - 1] != static_cast<char32_t>(r[len - 1]))
                        break;
                    next[q + len] = 1;
                }
            }
        }
        now.swap(next);
        if (close(now))
            return true;
    }
    return false;
}

} // namespace search
