#pragma once

#include "catalogue/catalogue_data.h"
#include "engine/letters.h"
#include "engine/number_text.h"
#include "support/run_calculator.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// One row of a calculator table: what is typed, and either the rows expected afterwards or the
// known-conditions message (an empty expectation).
struct CalcCase {
    const char* node;
    Typed typed;
    Typed expected;
};

inline void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.node;
    for (const auto& [l, t] : c.typed)
        *os << " " << l << "=" << t;
}

class CalculatorTable : public ::testing::TestWithParam<CalcCase> {};

// The KnownKey a row of a table forms, when it reaches the solve at all (enough given values);
// nothing for the two-row layout or too few values.
inline std::optional<std::string> reachedKey(const CalcCase& c) {
    const catalogue::CalculatorDef* def = catalogue::findEntry(c.node).calculator;
    if (!def)
        return std::nullopt;
    const std::vector<std::string> letters = engine::splitCharacters(def->inputLetters);
    std::string key(def->calcCode);
    int given = 0;
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (const auto& [letter, text] : c.typed)
            if (letter == letters[i] && engine::readRowNumber(text).value_or(0) > 0) {
                key += std::to_string(i + 1);
                ++given;
            }
    if (given < def->requiredKnowns)
        return std::nullopt;
    return key;
}

// A row's name in the test's name: the key it forms, and its place in the table, so that a
// failure says which case of which calculator it was.
inline std::string caseName(const ::testing::TestParamInfo<CalcCase>& info) {
    return reachedKey(info.param).value_or("short") + "_" + std::to_string(info.index);
}

// Every family's table, for the check that together they reach every solve case.
inline std::vector<std::span<const CalcCase>>& registeredTables() {
    static std::vector<std::span<const CalcCase>> tables;
    return tables;
}

struct TableRegistrar {
    explicit TableRegistrar(std::span<const CalcCase> table) { registeredTables().push_back(table); }
};

// Runs a family's table as one test per row, and registers it for the coverage check.
#define QJ_CALCULATOR_TABLE(Family, table)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Family, CalculatorTable, ::testing::ValuesIn(table), testsupport::caseName);    \
    const testsupport::TableRegistrar registered##Family {                                                   \
        table                                                                                                \
    }

inline void checkCase(const CalcCase& c) {
    Screen s = runCalculator(c.node, c.typed);
    if (c.expected.empty()) {
        EXPECT_EQ(s.message, "     已知条件错误，请查证后输入！");
        for (const auto& [letter, text] : s.rows) {
            std::string typed;
            for (const auto& [l, t] : c.typed)
                if (l == letter)
                    typed = t;
            EXPECT_EQ(text, typed) << "row " << letter << " changed on a failure";
        }
        return;
    }
    EXPECT_EQ(s.message, "");
    for (const auto& [letter, text] : c.expected)
        EXPECT_EQ(s.rows[letter], text) << "row " << letter;
    for (const std::string& caption : s.captions)
        EXPECT_EQ(caption.rfind("经计算 ", 0), 0u) << caption;
}

} // namespace testsupport
