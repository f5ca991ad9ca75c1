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
        {"3e+2", 300},  {"1\r2", 12},    {"1\n2", 12},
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
        {-0.0, "0."},
        {1e20, "100000000000000000000."},
        // Six places keep these to six significant digits, or from 0.001 up the format stands.
        {0.0005, "0.0005"},
        {0.000123, "0.000123"},
        {0.000005, "0.000005"},
        {0.001, "0.001"},
        {0.0012345678, "0.001235"},
        {0.00099999999, "0.001"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(engine::formatResult(value), text) << value;
}

// Below 0.001, a nonzero value that six places would write as 0 or cut short of six significant
// digits goes into the scientific form. These rows read "0." and "0.000001" once: a row typed
// 0.0000022 was written back as 0.000002, losing the user's own value.
TEST(ResultFormat, SmallValuesKeepSixSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {1.0 / 7000000, "1.42857E-07"}, {0.0000022, "2.2E-06"},         {-0.0000022, "-2.2E-06"},
        {-0.0000001, "-1E-07"},         {0.0000004, "4E-07"},           {0.0000005001, "5.001E-07"},
        {0.0001234567, "1.23457E-04"},  {0.00099999949, "9.99999E-04"}, {1e-300, "1E-300"},
        {4.9e-324, "4.94066E-324"},
    };
    for (auto [value, text] : cases) {
        EXPECT_EQ(engine::formatResult(value), text) << value;
        // What is written stays as it is when the row is read and written again.
        std::optional<double> again = engine::readRowNumber(text);
        ASSERT_TRUE(again.has_value()) << text;
        EXPECT_EQ(engine::formatResult(*again), text);
    }
}

} // namespace
