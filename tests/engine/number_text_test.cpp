#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ReadCase {
    const char* text;
    double value;
};

TEST(RowNumber, ReadsTheLeadingNumber) {
    const ReadCase cases[] = {
        {"12", 12},     {" 1 2abc", 12}, {"3e2", 300}, {"3E-2", 0.03}, {"", 0},        {"abc", 0},
        {"-2.5", -2.5}, {"+7", 7},       {"- 3", -3},  {"1.2.3", 1.2}, {"\t4\r\n", 4}, {".5", 0.5},
        {"10.", 10},    {"1e", 1},       {"1e+", 1},   {"2e 1", 20},   {"-", 0},       {".", 0},
        {"e5", 0},      {"1e-400", 0},   {"0.000", 0}, {"007", 7},     {"1,5", 1},     {"１２", 0},
    };
    for (const ReadCase& c : cases) {
        std::optional<double> v = engine::readRowNumber(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

TEST(RowNumber, NumbersBeyondTheDoubleRangeAreUnreadable) {
    for (const char* text : {"1e400", "-1e309", "1e99999999999999999999",
                             "1797693134862315807937289714053034150799341327100378269361737789804449682927647"
                             "5094664901797758720709633028641669288791094655554785194040263065748867150582068"
                             "1908902000708383676273854845817711531764475730270069855571366959622842914819860"
                             "834936475292719074168444365510704342711559699508093042880177904174497792"})
        EXPECT_FALSE(engine::readRowNumber(text).has_value()) << text;
    // A megabyte of digits after the point is a small number, not a hang.
    std::string small = "0." + std::string(1 << 20, '0') + "1";
    EXPECT_EQ(engine::readRowNumber(small), 0.0);
    std::string large(1 << 20, '9');
    EXPECT_FALSE(engine::readRowNumber(large).has_value());
}

TEST(ResultFormat, SixPlacesTrailingZerosDroppedPointKept) {
    const std::pair<double, const char*> cases[] = {
        {2.5, "2.5"},
        {1.0 / 3, "0.333333"},
        {2.0 / 3, "0.666667"},
        {1234567, "1234567."},
        {0, "0."},
        {5, "5."},
        {-2.5, "-2.5"},
        {-4, "-4."},
        {-0.0000001, "0."},
        {-0.0, "0."},
        {0.0000004, "0."},
        {0.0000005001, "0.000001"},
        {1e20, "100000000000000000000."},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(engine::formatResult(value), text) << value;
}

} // namespace
