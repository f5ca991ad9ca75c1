#pragma once

#include "support/run_calculator.h"

#include <gtest/gtest.h>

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
