#include "search/match/keyword_automaton.h"

#include "search/match/pinyin.h"
#include "search/match/pinyin_table.h"

namespace search {

bool KeywordAutomaton::fits(const std::u32string& keyword) {
    return !keyword.empty() && keyword.size() <= 63 && keyword.find(U'*') == std::u32string::npos;
}

KeywordAutomaton::KeywordAutomaton(const std::u32string& k) : m_goal(std::uint64_t{1} << k.size()) {
    for (std::size_t q = 0; q < k.size(); ++q) {
        const std::uint64_t bit = std::uint64_t{1} << q;
        if (k[q] == U'?') {
            m_any |= bit;
        } else if (k[q] < 128) {
            m_ascii[k[q]] |= bit;
        } else {
            auto it = m_others.begin();
            while (it != m_others.end() && it->first != k[q])
                ++it;
            if (it == m_others.end())
                m_others.emplace_back(k[q], bit);
            else
                it->second |= bit;
        }
    }
    const auto syllables = pinyin::syllables();
    m_syllables.resize(syllables.size());
    m_spells.assign(syllables.size(), false);
    for (std::size_t s = 0; s < syllables.size(); ++s) {
        const std::string_view r = syllables[s];
        for (std::size_t q = 0; q < k.size(); ++q)
            for (std::size_t len = 1; len <= r.size() && len <= kLongestSyllable && q + len <= k.size();
                 ++len) {
                if (k[q + len - 1] != static_cast<char32_t>(r[len - 1]))
                    break;
                m_syllables[s][len - 1] |= std::uint64_t{1} << q;
                m_spells[s] = true;
            }
    }
}

std::uint64_t KeywordAutomaton::literal(char32_t c) const {
    if (c < 128)
        return m_ascii[c];
    for (const auto& [character, bits] : m_others)
        if (character == c)
            return bits;
    return 0;
}

bool KeywordAutomaton::matches(std::string_view utf8) const {
    std::uint64_t state = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        std::size_t len = 1;
        if (lead >= 0x80) {
            len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            c = len == 2 ? lead & 0x1Fu : len == 3 ? lead & 0x0Fu : lead & 0x07u;
            for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            if (c >= 0xFF01 && c <= 0xFF5E) { // full-width ASCII
                c -= 0xFEE0;
                if (c >= U'A' && c <= U'Z')
                    c += U'a' - U'A';
            }
        }
        i += len;
        state |= 1; // a new start at every character
        std::uint64_t next = (state & (literal(c) | m_any)) << 1;
        if (c >= 0x2E80)
            for (std::uint16_t s : pinyinSyllables(c)) {
                if (!m_spells[s])
                    continue;
                const auto& lengths = m_syllables[s];
                for (std::size_t l = 0; l < kLongestSyllable; ++l)
                    next |= (state & lengths[l]) << (l + 1);
            }
        state = next;
        if (state & m_goal)
            return true;
    }
    return false;
}

} // namespace search
