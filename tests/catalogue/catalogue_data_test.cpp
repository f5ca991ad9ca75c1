#include "catalogue/catalogue_data.h"
#include "engine/case_table.h"
#include "engine/letters.h"
#include "engine/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace catalogue;

TEST(Catalogue, NodesAreDistinctAndParentsComeFirst) {
    auto nodes = catalogueNodes();
    ASSERT_EQ(nodes.size(), 96u);
    std::set<std::string_view> texts, keys;
    int categories = 0, calculators = 0, sheets = 0;
    for (const CatalogueNode& n : nodes) {
        EXPECT_TRUE(texts.insert(n.text).second) << n.text;
        if (!n.parentKey.empty()) {
            EXPECT_TRUE(keys.count(n.parentKey)) << n.text << " comes before its parent";
        }
        if (!n.key.empty()) {
            EXPECT_EQ(n.kind, NodeKind::Category) << n.text;
            EXPECT_TRUE(keys.insert(n.key).second) << n.key;
        }
        EXPECT_LE(nodeDepth(n), 2) << n.text;
        categories += n.kind == NodeKind::Category;
        calculators += n.kind == NodeKind::Calculator;
        sheets += n.kind == NodeKind::ReferenceSheet;
    }
    EXPECT_EQ(keys, (std::set<std::string_view>{"dwhs", "tyhs", "dianzi", "cyjs", "sjhs", "jihe", "jixie",
                                                "dianlu"}));
    EXPECT_EQ(categories, 8);
    EXPECT_EQ(calculators, 61);
    EXPECT_EQ(sheets, 27);
    EXPECT_EQ(nodes.front().text, "单位换算");
    EXPECT_EQ(nodes.back().text, "谐振频率");
}

TEST(Catalogue, EveryLeafHasExactlyOneEntryAndCategoriesNone) {
    auto defs = calculatorDefs();
    auto sheetList = referenceSheets();
    EXPECT_EQ(defs.size(), 61u);
    EXPECT_EQ(sheetList.size(), 27u);
    std::size_t defIndex = 0, sheetIndex = 0;
    for (const CatalogueNode& n : catalogueNodes()) {
        int asCalculator = static_cast<int>(
            std::count_if(defs.begin(), defs.end(), [&](auto& d) { return d.nodeText == n.text; }));
        int asSheet = static_cast<int>(
            std::count_if(sheetList.begin(), sheetList.end(), [&](auto& s) { return s.nodeText == n.text; }));
        CatalogueEntry e = findEntry(n.text);
        switch (n.kind) {
        case NodeKind::Category:
            EXPECT_EQ(asCalculator + asSheet, 0) << n.text;
            EXPECT_TRUE(e.empty()) << n.text;
            break;
        case NodeKind::Calculator:
            EXPECT_EQ(asCalculator, 1) << n.text;
            EXPECT_EQ(asSheet, 0) << n.text;
            ASSERT_TRUE(e.calculator) << n.text;
            // The tables list their entries in catalogue order.
            EXPECT_EQ(e.calculator, &defs[defIndex++]) << n.text;
            break;
        case NodeKind::ReferenceSheet:
            EXPECT_EQ(asSheet, 1) << n.text;
            EXPECT_EQ(asCalculator, 0) << n.text;
            ASSERT_TRUE(e.sheet) << n.text;
            EXPECT_EQ(e.sheet, &sheetList[sheetIndex++]) << n.text;
            break;
        }
    }
    EXPECT_TRUE(findEntry("不存在的节点").empty());
    EXPECT_EQ(findNode("不存在的节点"), nullptr);
}

TEST(Catalogue, CalculatorDefinitionsAreWellFormed) {
    for (const CalculatorDef& d : calculatorDefs()) {
        auto letters = engine::splitCharacters(d.inputLetters);
        EXPECT_GE(letters.size(), 3u) << d.nodeText;
        EXPECT_LE(letters.size(), 8u) << d.nodeText;
        EXPECT_EQ(std::set<std::string>(letters.begin(), letters.end()).size(), letters.size()) << d.nodeText;
        EXPECT_GE(d.requiredKnowns, 1) << d.nodeText;
        EXPECT_LE(d.requiredKnowns, static_cast<int>(letters.size())) << d.nodeText;
        EXPECT_FALSE(notesLines(d.notes).empty()) << d.nodeText;
    }
    EXPECT_EQ(engine::splitCharacters(findEntry("正多边形").calculator->inputLetters).back(), "Υ");
    EXPECT_EQ(engine::splitCharacters(findEntry("正弦").calculator->inputLetters),
              (std::vector<std::string>{"度", "分", "秒", "值"}));
}

// Every row of every calculator measures something, or holds a plain number. The kinds of the
// geometry rows are held by solving every case in two units (the calculator tables); the
// electrical entries' rows take the units their notes name: Ω, µF, H, Hz, s and volts.
TEST(Catalogue, EveryRowHasAKind) {
    for (const CalculatorDef& d : calculatorDefs()) {
        EXPECT_EQ(d.kinds.size(), engine::splitCharacters(d.inputLetters).size()) << d.nodeText;
        for (char kind : d.kinds)
            EXPECT_TRUE(engine::quantityOfKind(kind).has_value()) << d.nodeText << " " << kind;
    }
    const std::pair<const char*, const char*> named[] = {
        {"电阻串联", "RRR"},
        {"电阻并联", "RRR"},
        {"电容串联", "CCC"},
        {"电容并联", "CCC"},
        {"分压器", "URRU"},
        {"十分之一时间常数", "TRC"},
        {"二分之一时间常数", "TRC"},
        {"容抗", "FRC"},
        {"感抗", "FRL"},
        {"谐振频率", "FLCR"},
        {"正弦", "dmsr"},
        {"正多边形", "allldnd"},
        {"直齿圆柱齿轮几何计算", "llllllln"},
        {"数的多次方和多次方根", "---"},
    };
    for (const auto& [node, kinds] : named)
        EXPECT_EQ(findEntry(node).calculator->kinds, kinds) << node;
}

// Every solve case answers to a key that some calculator can form: its code, then the numbers of
// its given rows in ascending order; where a case names the letters it serves, they exist.
TEST(Catalogue, EverySolveCaseBelongsToACalculator) {
    std::set<std::pair<std::string_view, std::string_view>> keys;
    for (const engine::SolveCase* c : engine::allCases()) {
        bool owned = false;
        for (const CalculatorDef& d : calculatorDefs()) {
            if (c->key.substr(0, d.calcCode.size()) != d.calcCode)
                continue;
            if (!c->onlyForLetters.empty() && c->onlyForLetters != d.inputLetters)
                continue;
            std::string_view digits = c->key.substr(d.calcCode.size());
            int rows = static_cast<int>(engine::splitCharacters(d.inputLetters).size());
            bool ascending = !digits.empty() && std::is_sorted(digits.begin(), digits.end()) &&
                             std::adjacent_find(digits.begin(), digits.end()) == digits.end() &&
                             std::all_of(digits.begin(), digits.end(),
                                         [&](char ch) { return ch >= '1' && ch - '0' <= rows; });
            owned = owned || ascending;
        }
        EXPECT_TRUE(owned) << c->key;
        EXPECT_TRUE(keys.insert({c->key, c->onlyForLetters}).second) << c->key << " selects two cases";
    }
}

TEST(Catalogue, NotesTextsJoinLinesWithCrLf) {
    EXPECT_EQ(notesText(findEntry("正方形").notes()), "正方形的计算:\r\n面积(F)=a * a\r\n边长(a)=0.707d");
    EXPECT_EQ(notesLines(findEntry("正多边形").notes()).size(), 5u);
    for (const char* oneLine : {"比容热换算", "气油比换算", "电压", "电流"}) {
        std::string text = notesText(findEntry(oneLine).notes());
        EXPECT_EQ(text.find('\r'), std::string::npos) << oneLine;
        EXPECT_EQ(text.find('\n'), std::string::npos) << oneLine;
    }
    // The expression calculator's sheet: its one line, then a line each for the names it knows
    // beyond the standard functions.
    auto expression = notesLines(findEntry("简易计算器").notes());
    ASSERT_EQ(expression.size(), 4u);
    EXPECT_EQ(expression[0].rfind("   请在输入框", 0), 0u);
    EXPECT_NE(expression[0].find("除标准函数外的字母值为0！"), std::string_view::npos);
    EXPECT_EQ(expression[1].rfind("pi(或π)为圆周率", 0), 0u);
    EXPECT_EQ(expression[2].rfind("ans为上一次的计算结果", 0), 0u);
    EXPECT_EQ(expression[3].rfind("sind(X)、cosd(X)、tand(X)", 0), 0u);
    const std::pair<const char*, int> trailingBlank[] = {
        {"长度", 4}, {"质量", 2}, {"面积", 8}, {"热功换算", 8}, {"常用金属型材重量计算", 6}};
    for (auto [sheet, line] : trailingBlank) {
        auto lines = notesLines(findEntry(sheet).notes());
        ASSERT_GE(static_cast<int>(lines.size()), line) << sheet;
        EXPECT_EQ(lines[line - 1].back(), ' ') << sheet << " line " << line;
    }
    auto copper = notesLines(findEntry("铜芯导线安全载流量").notes());
    auto aluminium = notesLines(findEntry("铝芯导线安全载流量").notes());
    EXPECT_TRUE(std::equal(copper.end() - 4, copper.end(), aluminium.end() - 4));
    EXPECT_EQ(notesLines(findEntry("电容串联").notes()).front(), "电容串联:");
    EXPECT_EQ(notesLines(findEntry("电容串联").notes()).back(), "S=A+B 或 S=a+b");
    EXPECT_EQ(notesLines(findEntry("二分之一时间常数").notes()).size(), 5u);
}

// Every entry shows a figure: its own frame, else (the sheets but one, three calculators) the
// picture of its kind.
// A power of ten on a sheet is written with its exponent raised: "105帕" for 10⁵ Pa, "3.6×106" for
// 3.6×10⁶ or "10-5" for 10⁻⁵ would tell a reader another value.
TEST(Catalogue, SheetsWritePowersOfTenWithTheirExponents) {
    const std::regex flattened("×10(-|－|[0-9])|10-[0-9]");
    for (const ReferenceSheet& s : referenceSheets())
        EXPECT_FALSE(std::regex_search(std::string(s.notes), flattened)) << s.nodeText;
    const auto notesOf = [](std::string_view node) {
        for (const ReferenceSheet& s : referenceSheets())
            if (s.nodeText == node)
                return std::string(s.notes);
        return std::string();
    };
    EXPECT_NE(notesOf("压力").find("1巴(bar)=10⁵帕(Pa)"), std::string::npos);
    EXPECT_NE(notesOf("力").find("1达因(dyn)=10⁻⁵牛顿(N)"), std::string::npos);
}

TEST(Catalogue, FiguresOfTheSheets) {
    for (const ReferenceSheet& s : referenceSheets())
        EXPECT_EQ(s.figureFrame, s.nodeText == "管材最小弯曲半径" ? 43 : 0) << s.nodeText;
    EXPECT_EQ(findEntry("球体").figureFrame(), findEntry("圆形").figureFrame());
    EXPECT_EQ(findEntry("直角三角形").figureFrame(), 1);
    const std::pair<std::string_view, int> shown[] = {
        {"长度", 49},
        {"常用金属材料比重", 49},
        {"色环电阻识别", 50},
        {"电压", 51},
        {"电功率", 51},
        {"简易计算器", 52},
        {"常用金属型材重量计算", 53},
        {"铜芯导线安全载流量", 54},
        {"铝芯导线安全载流量", 54},
        {"管材最小弯曲半径", 43},
        {"直角三角形", 1},
        {"数的多次方和多次方根", 55},
        {"以N为底的对数", 56},
        {"以e为底的对数", 56},
        {"常用计算", 0}, // a category shows none of its own
    };
    for (const auto& [entry, figure] : shown)
        EXPECT_EQ(findEntry(entry).figure(), figure) << entry;
    for (const ReferenceSheet& s : referenceSheets())
        EXPECT_GT(findEntry(s.nodeText).figure(), 0) << s.nodeText;
    for (const CalculatorDef& d : calculatorDefs())
        EXPECT_GT(findEntry(d.nodeText).figure(), 0) << d.nodeText;
}

} // namespace
