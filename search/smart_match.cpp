#include "search/smart_match.h"

#include "search/name_match.h"
#include "search/pinyin.h"
#include "search/qt_text.h"

#include <QList>
#include <QString>

#include <cstring>
#include <span>

namespace search {

namespace {

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

std::string utf8Of(const std::u32string& chars) {
    return toUtf8(QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())));
}

} // namespace

std::u32string foldedCharacters(std::string_view utf8) {
    std::string folded = caseFolded(utf8);
    QString s = toQString(folded);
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
        k.utf8 = utf8Of(word);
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
}

bool SmartMatcher::matches(std::string_view name) const {
    if (m_keywords.empty())
        return false;
    std::u32string chars;
    bool decoded = false;
    const std::string folded = caseFolded(name);
    for (const Keyword& k : m_keywords) {
        // Many names match a keyword by its characters alone.
        if (k.plain && memmem(folded.data(), folded.size(), k.utf8.data(), k.utf8.size()))
            continue;
        if (!decoded) {
            chars = foldedCharacters(folded);
            decoded = true;
        }
        if (!matchesKeyword(k, chars))
            return false;
    }
    return true;
}

// The keyword read along the name as an automaton: the set of keyword positions reached so far,
// a new start at every character of the name.
bool SmartMatcher::matchesKeyword(const Keyword& keyword, const std::u32string& name) const {
    const std::u32string& k = keyword.chars;
    const std::size_t m = k.size();
    std::vector<char> now(m + 1, 0), next(m + 1, 0);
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
