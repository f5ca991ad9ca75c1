#include "cli/node_names.h"

#include "search/match/pinyin.h"

#include <QList>
#include <QString>

#include <string>

namespace cli {

namespace {

char32_t lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Whether the typed letters, from `at` on, spell the characters from `k` on: each Han character
// by itself or a leading part of one of its readings, anything else by itself.
bool spells(const std::u32string& typed, std::size_t at, const std::u32string& name, std::size_t k) {
    if (k == name.size())
        return at == typed.size();
    if (at == typed.size())
        return false;
    if (lower(typed[at]) == lower(name[k]) && spells(typed, at + 1, name, k + 1))
        return true;
    const std::span<const std::uint16_t> readings = search::pinyinSyllables(name[k]);
    for (std::uint16_t s : readings) {
        const std::string_view r = search::pinyinSyllable(s);
        for (std::size_t len = 1; len <= r.size() && at + len <= typed.size(); ++len) {
            if (lower(typed[at + len - 1]) != static_cast<char32_t>(r[len - 1]))
                break;
            if (spells(typed, at + len, name, k + 1))
                return true;
        }
    }
    return false;
}

std::u32string characters(std::string_view utf8) {
    const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

NodeLookup lookUpNode(std::string_view typed) {
    NodeLookup out;
    if (const catalogue::CatalogueNode* exact = catalogue::findNode(typed)) {
        out.node = exact;
        out.all.push_back(exact);
        return out;
    }
    const std::u32string letters = characters(typed);
    if (letters.empty())
        return out;
    for (const catalogue::CatalogueNode& n : catalogue::catalogueNodes())
        if (spells(letters, 0, characters(n.text), 0))
            out.all.push_back(&n);
    if (out.all.size() == 1)
        out.node = out.all.front();
    return out;
}

} // namespace cli
