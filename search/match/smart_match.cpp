#include "search/match/smart_match.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/match/pinyin.h"
#include "search/match/pinyin_table.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace search {

namespace {

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Whether some reading has the letter `a` right before the letter `b`.
bool spelledInOneReading(char32_t a, char32_t b) {
    static const std::array<std::uint32_t, 26> after = [] {
        std::array<std::uint32_t, 26> t{};
        for (std::string_view r : pinyin::syllables())
            for (std::size_t i = 1; i < r.size(); ++i)
                if (r[i - 1] >= 'a' && r[i - 1] <= 'z' && r[i] >= 'a' && r[i] <= 'z')
                    t[r[i - 1] - 'a'] |= 1u << (r[i] - 'a');
        return t;
    }();
    return a >= U'a' && a <= U'z' && b >= U'a' && b <= U'z' && (after[a - U'a'] >> (b - U'a') & 1);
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
    for (const Keyword& k : m_keywords)
        for (std::size_t i = 0; i < k.chars.size(); ++i) {
            const char32_t c = k.chars[i];
            if (c < U'a' || c > U'z')
                continue;
            m_lettersNeeded |= std::uint64_t{1} << (c - U'a');
            if (i == 0 || !spelledInOneReading(k.chars[i - 1], c))
                m_lettersNeeded |= std::uint64_t{1} << (32 + c - U'a');
        }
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

// The letters (as lettersFound has them) of a reading.
std::uint64_t lettersOf(std::string_view syllable) {
    std::uint64_t letters = 0;
    for (char c : syllable)
        if (c >= 'a' && c <= 'z')
            letters |= std::uint64_t{1} << (c - 'a');
    if (!syllable.empty() && syllable[0] >= 'a' && syllable[0] <= 'z')
        letters |= std::uint64_t{1} << (32 + syllable[0] - 'a');
    return letters;
}

// The letters that the readings of a character spell.
std::uint64_t spelt(char32_t character) {
    std::uint64_t letters = 0;
    for (std::uint16_t s : pinyinSyllables(character))
        letters |= lettersOf(pinyinSyllable(s));
    return letters;
}

// spelt for each ideograph from kReadFromFirst to kReadFromLast.
const std::uint64_t* ideographLetters() {
    static const std::vector<std::uint64_t> table = [] {
        std::vector<std::uint64_t> t(kReadFromLast - kReadFromFirst + 1);
        for (char32_t i = kReadFromFirst; i <= kReadFromLast; ++i)
            t[i - kReadFromFirst] = spelt(i);
        return t;
    }();
    return table.data();
}

// lettersFound for a name of ASCII characters and characters from U+3000 to U+9FFF alone, which
// fold to themselves (nearly every Chinese name), read in one pass; false for any other name.
bool lettersOfCommonName(std::string_view name, NameLetters& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    const std::uint64_t* ideographs = ideographLetters();
    std::uint64_t letters = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            const unsigned letter = (c | 0x20u) - 'a';
            if (letter < 26)
                letters |= (std::uint64_t{1} << letter) * 0x100000001ull;
            ++i;
            continue;
        }
        if (c < 0xE3 || c > 0xE9 || i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
            return false;
        const char32_t cp = (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
        letters |= cp >= kReadFromFirst ? ideographs[cp - kReadFromFirst] : spelt(cp);
        ascii = false;
        i += 3;
    }
    out = {letters, true, ascii};
    return true;
}

} // namespace

NameLetters lettersFound(std::string_view name) {
    NameLetters found;
    if (lettersOfCommonName(name, found))
        return found;
    found.ascii = false;
    if (!isValidUtf8(name)) {
        found.letters = kEveryLetter;
        found.valid = false;
        return found;
    }
    thread_local std::string folded;
    thread_local std::u32string chars;
    caseFoldedInto(name, folded);
    decodeFolded(folded, chars);
    found.letters = 0;
    for (char32_t c : chars) {
        if (c >= U'a' && c <= U'z')
            found.letters |= (std::uint64_t{1} << (c - U'a')) * 0x100000001ull;
        else if (c >= 0x2E80)
            found.letters |=
                c >= kReadFromFirst && c <= kReadFromLast ? ideographLetters()[c - kReadFromFirst] : spelt(c);
    }
    return found;
}

std::string_view SmartMatcher::asciiNamesNeed() const {
    std::string_view longest;
    for (const Keyword& k : m_keywords)
        if (k.plain && k.utf8.size() > longest.size())
            longest = k.utf8;
    return longest;
}

bool SmartMatcher::matches(std::string_view name) const {
    return !m_keywords.empty() && (!m_begins || mayBegin(name)) && matchesHaving(name);
}

bool SmartMatcher::matchesHaving(std::string_view name) const {
    if (m_keywords.empty())
        return false;
    // A name with the letters needed can begin a keyword whose first character is a letter.
    if (m_begins && !(m_first >= U'a' && m_first <= U'z') && !mayBegin(name))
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
