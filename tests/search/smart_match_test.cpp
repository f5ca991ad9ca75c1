#include "search/match/name_match.h"
#include "search/match/pinyin.h"
#include "search/walk/folder_walk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace {

// The table made from the Unicode Han database holds the readings of modern usage: every common
// reading of a polyphonic character, and none of the historical ones that nobody types.
TEST(Pinyin, TheGeneratedTableKnowsTheModernReadings) {
    using V = std::vector<std::string_view>;
    const struct {
        char32_t character;
        V readings; // in any order
    } cases[] = {
        {U'电', {"dian"}},
        {U'格', {"ge"}}, // not hé, luò: 格力 is no "he"
        {U'长', {"chang", "zhang"}},
        {U'重', {"chong", "zhong"}},       // not tóng
        {U'行', {"hang", "heng", "xing"}}, // 道行 daoheng is still said
        {U'乐', {"le", "yue"}},
        {U'还', {"hai", "huan"}},       // not fú
        {U'路', {"lu"}},                // not luò
        {U'绿', {"lu", "lv"}},          // ü typed as v or u
        {U'率', {"lu", "lv", "shuai"}}, // not lüè
        {U'海', {"hai"}},
        {U'\U000228F5', {"chu"}}, // known to the historical dictionary alone: its reading serves
        {U'a', {}},
        {U'。', {}},
    };
    for (const auto& c : cases) {
        V found = search::pinyinReadings(c.character), expected = c.readings;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << std::hex << static_cast<std::uint32_t>(c.character);
    }
}

// A match decided as an index decides it: by the letters found in the name first, which must
// never let a matching name go.
bool matchesByLetters(const char* text, const std::string& name) {
    const search::SmartMatcher m(text);
    return (search::lettersFound(name).letters & m.lettersNeeded()) == m.lettersNeeded() &&
           m.matchesHaving(name);
}

// A name of broken UTF-8 is told as such, however its bytes resemble characters, so that the
// walk reads it another way; its letters are never taken from bytes read as something else.
TEST(SmartMatch, BrokenTextIsNotReadAsCharacters) {
    for (const char* name : {"\xe4"
                             "A\x80.pdf",
                             "\xe4\xb8"
                             "A.pdf",
                             "\xe7\x94", "x\x80y", "\xe4\xb8\xad\xc0\x80"}) {
        const search::NameLetters found = search::lettersFound(name);
        EXPECT_FALSE(found.valid) << name;
        EXPECT_FALSE(found.ascii) << name;
    }
}

TEST(SmartMatch, PinyinKeywordsAndWildcards) {
    const struct {
        const char* text;
        const char* name;
        bool match;
    } cases[] = {
        {"dianlutu", "电路图.pdf", true},
        {"dlt", "电路图.pdf", true},
        {"dianl", "电路图.pdf", true},
        {"dl", "维修电路图.pdf", true},
        {"DianLu", "电路图.pdf", true},
        {"电lu", "电路图.pdf", true},
        {"d路", "电路图.pdf", true},
        {"ianlu", "电路图.pdf", false}, // a reading is matched from its first letter
        {"dianlv", "电路图.pdf", false},
        {"chang", "长度表.xls", true},
        {"zhang", "长度表.xls", true},
        {"zhongliang", "重量.doc", true},
        {"chongfu", "重复.doc", true},
        {"hangye", "行业标准.pdf", true},
        {"lvse", "绿色.txt", true},
        {"he dlt", "海尔空调电路图.pdf", true},
        {"he dlt", "格力空调电路图.pdf", false}, // 格 read hé only in old books
        {"yueqi", "乐器.pdf", true},
        {"kuaiji", "会计.xls", true},
        {"sms dj", "电机 说明书.pdf", true},  // keywords in any order
        {"dj　sms", "电机说明书.pdf", true},  // the ideographic blank parts keywords too
        {"sms xyz", "电机说明书.pdf", false}, // every keyword must match
        {"d?t", "电路图", true},              // a wildcard stands for one character
        {"d*t", "电机与路由图", true},
        {"dl*.pdf", "电路图.pdf", true},
        {"dl*.doc", "电路图.pdf", false},
        {"ＤＬ", "电路.txt", true}, // full-width letters
        {"abc", "ABC.TXT", true},   // the plain rule still holds inside
        {"手册", "维修手册.pdf", true},
        {"", "anything", false},
        // Names that hold no character with a reading are decided by the plain rule alone; a
        // full-width letter of a name still reads as its ASCII twin.
        {"ab", "ＡＢ.txt", true},
        {"dl", "dl.txt", true},
        {"dl", "Dél.txt", false},
        {"ab", "xaxb", false},
        {"sms dj", "dj sms", true},
        // A name is let go when none of its characters can begin the keyword with the rarest
        // beginning: never one that begins it by a second reading, a folding or a character
        // whose block is not judged.
        {"zh", "长度表.xls", true},
        {"ab", "爱比.doc", true},
        {"ab xyz", "爱比.doc", false},
        {"6l", "电路6楼.pdf", true},
        {"6l", "电路楼6.pdf", false},
        {"k", "\u212A度.txt", true}, // the Kelvin sign folds to k
        {"电l", "维修电路.pdf", true},
        {"电l", "维修电机.pdf", false},
        {"dl", "\U00020000电路.pdf", true},
        {"dl", "\U00020000电路.txt", true},
        {"b", "éb", true}, // a character of two bytes before the letter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search::NameMatcher(c.text, true).matches(c.name), c.match) << c.text << " in " << c.name;
        EXPECT_EQ(matchesByLetters(c.text, c.name), c.match) << c.text << " in " << c.name;
    }
    // GBK names match by their decoded characters.
    EXPECT_TRUE(search::NameMatcher("dianlu", true).matchesRaw("\xb5\xe7\xc2\xb7.doc"));
    // Off, the rule is the plain one: no pinyin, and a blank is a character of the text.
    EXPECT_FALSE(search::NameMatcher("dl").matches("电路图.pdf"));
    EXPECT_FALSE(search::NameMatcher("sms dj").matches("电机 说明书.pdf"));
    EXPECT_TRUE(search::NameMatcher("机 说").matches("电机 说明书.pdf"));
}

// The bit-parallel automaton of a keyword agrees with the general one, which a trailing '*' (that
// matches anything, also nothing) makes the matcher take, and both with what an index decides by
// the letters of a name first: over random keywords and names of letters, '?', Han characters
// with one or several readings, full-width letters, the Kelvin sign, and others.
TEST(SmartMatch, TheFastAutomatonAgreesWithTheGeneralOne) {
    const std::vector<std::string> pieces = {"a", "b", "c",  "d",  "g",  "h",  "i",  "k",  "l", "n", "u",
                                             "z", "?", "电", "路", "长", "行", "重", "图", "ä", "1", "."};
    const std::vector<std::string> namePieces = {"a",  "b",  "d",  "i",  "l",  "电", "路",
                                                 "长", "行", "重", "图", "说", "明", "书",
                                                 "ä",  "1",  ".",  "X",  "K",  "Ｄ", "Ｋ"};
    std::mt19937 random(2026);
    int matched = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string keyword, name;
        for (int i = 1 + static_cast<int>(random() % 5); i > 0; --i)
            keyword += pieces[random() % pieces.size()];
        for (int i = static_cast<int>(random() % 9); i > 0; --i)
            name += namePieces[random() % namePieces.size()];
        const bool fast = search::NameMatcher(keyword, true).matches(name);
        const bool general = search::NameMatcher(keyword + "*", true).matches(name);
        EXPECT_EQ(fast, general) << keyword << " in " << name;
        EXPECT_EQ(matchesByLetters(keyword.c_str(), name), fast) << keyword << " in " << name;
        EXPECT_EQ(matchesByLetters((keyword + "*").c_str(), name), fast) << keyword << "* in " << name;
        matched += fast;
    }
    EXPECT_GT(matched, 800) << "the cases must match often enough to tell";
}

TEST(SmartMatch, TheWalkMatchesSmartlyOnlyWhenAsked) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    for (const char* name : {"电路图.pdf", "电机 说明书.pdf", "other.txt"})
        std::ofstream(root + name) << "x";
    std::atomic<bool> searching{true};
    search::WalkOptions smart;
    smart.smart = true;
    EXPECT_EQ(search::walkFolders(root, "dl", searching, smart).results.size(), 1u);
    EXPECT_EQ(search::walkFolders(root, "sms dj", searching, smart).results.size(), 1u);
    EXPECT_EQ(search::walkFolders(root, "dl", searching).results.size(), 0u);
}

} // namespace
