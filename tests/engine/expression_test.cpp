#include "engine/expression.h"
#include "support/run_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::evaluateExpression;
using engine::ExpressionError;

double valueOf(const std::string& text) {
    engine::ExpressionValue v = evaluateExpression(text);
    EXPECT_TRUE(std::holds_alternative<double>(v))
        << text << " failed with " << static_cast<int>(std::get<ExpressionError>(v));
    return std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
}

ExpressionError errorOf(const std::string& text) {
    engine::ExpressionValue v = evaluateExpression(text);
    EXPECT_TRUE(std::holds_alternative<ExpressionError>(v)) << text << " gave " << std::get<double>(v);
    return std::holds_alternative<ExpressionError>(v) ? std::get<ExpressionError>(v) : ExpressionError::Empty;
}

TEST(Expression, Values) {
    const std::pair<const char*, double> cases[] = {
        {"(((3+2)*5)-5)/4", 5},
        {"-2^2", 4},
        {"2^3^2", 64},
        {"2^-2", 0.25},
        {"2+3\\4", 2},
        {"7 Mod 4+2", 5},
        {"4.6\\1.5", 2},
        {"11.6 Mod 5.5", 0},
        {"-7\\2", -3},
        {"-7 mod 3", -1},
        {"2.5\\1", 2}, // halves round to even
        {"3.5\\1", 4},
        {".5", 0.5},
        {"10.", 10},
        {"1e3", 1000},
        {"2.5E-3", 0.0025},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"Sqr(16)", 4},
        {"SIN(0)", 0},
        {"abs(-3)+Fix(-2.5)+Int(-2.5)", -2},
        {"Sgn(-4)", -1},
        {"Round(2.5)+Round(3.5)", 6},
        {"Round(1.23456, 2)", 1.23},
        {"Exp(0)+Log(1)+Cos(0)+Atn(0)+Tan(0)", 2},
        {"x", 0},
        {"Z", 0},
        {"0^0", 1},
        {"&Ha", 10},
        {"&HA", 10},
        {"&HaF", 175},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H80000000", -2147483648.0}, // 32 bits, signed likewise
        {"&H7FFFFFFF", 2147483647},
        {"pie*2", 0},
        {"a_1 + 1", 1},
        {"1=1", -1},
        {"1<>1", 0},
        {"2>=3", 0},
        {"1<2", -1},
        {"3>2", -1},
        {"7>7", 0},
        {"7<=7", -1},
        {"3>2+5", 0}, // the sum first
        {" ( 1 + 2 ) * 3 ", 9},
        {"（１＋２）＊３", 9},
        {"２．５／５", 0.5},
        {"１\u3000＋１", 2},
        {"1e-400", 0},
    };
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(valueOf(text), value) << text;
}

// pi, e and ans are values; the degree functions give whole quarter turns exactly.
TEST(Expression, NamesAndDegreeFunctions) {
    const double pi = 3.1415929794311523; // as the calculators take it
    const std::pair<const char*, double> cases[] = {
        {"pi*2", 2 * pi},
        {"PI", pi},
        {"π*2", 2 * pi},
        {"2*π*50*1", 2 * pi * 50},
        {"（π）", pi},
        {"e", 2.718281828459045},
        {"E^2", 2.718281828459045 * 2.718281828459045},
        {"Log(e)", 1},
        {"e1", 0}, // a name of its own, as ever
        {"2e1", 20},
        {"sind(30)", 0.5},
        {"sind(390)", 0.5},
        {"sind(-30)", -0.5},
        {"cosd(60)", 0.5},
        {"asind(0.5)", 30},
        {"acosd(0.5)", 60},
        {"atand(-1)", -45},
        {"acosd(-1)", 180},
        {"tand(60)", std::sqrt(3.0)},
    };
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(valueOf(text), value) << text;
    const std::pair<const char*, double> exact[] = {
        {"cosd(90)", 0},   {"sind(180)", 0},  {"sind(-360)", 0}, {"cosd(-270)", 0}, {"sind(90)", 1},
        {"sind(-90)", -1}, {"cosd(180)", -1}, {"tand(45)", 1},   {"tand(135)", -1}, {"tand(-225)", -1},
        {"tand(180)", 0},  {"asind(1)", 90},  {"acosd(1)", 0},   {"atand(0)", 0},
    };
    for (auto [text, value] : exact)
        EXPECT_EQ(valueOf(text), value) << text;
    EXPECT_EQ(std::get<double>(evaluateExpression("ans*2", 2.5)), 5);
    EXPECT_EQ(std::get<double>(evaluateExpression("ANS")), 0);
    const std::pair<const char*, ExpressionError> errors[] = {
        {"tand(90)", ExpressionError::Domain},    {"tand(-270)", ExpressionError::Domain},
        {"asind(1.01)", ExpressionError::Domain}, {"acosd(-2)", ExpressionError::Domain},
        {"sind", ExpressionError::Syntax},        {"2π", ExpressionError::Syntax},
        {"ππ", ExpressionError::Syntax},          {"pi(1)", ExpressionError::UnknownFunction},
    };
    for (auto [text, error] : errors)
        EXPECT_EQ(errorOf(text), error) << text;
}

TEST(Expression, Errors) {
    const std::pair<std::string, ExpressionError> cases[] = {
        {"", ExpressionError::Empty},
        {"   ", ExpressionError::Empty},
        {"1+", ExpressionError::Syntax},
        {"*", ExpressionError::Syntax},
        {"2 3", ExpressionError::Syntax},
        {"1..2", ExpressionError::Syntax},
        {"1e", ExpressionError::Syntax},
        {"&H", ExpressionError::Syntax},
        {"&Z1", ExpressionError::Syntax},
        {"1 Mod", ExpressionError::Syntax},
        {"sin", ExpressionError::Syntax},
        {"sin(1,2)", ExpressionError::Syntax},
        {"\"text\"", ExpressionError::Syntax},
        {"1 & 2", ExpressionError::Syntax},
        {std::string("1\0+1", 4), ExpressionError::Syntax},
        {"1\n+1", ExpressionError::Syntax},
        {"\xff\xfe", ExpressionError::Syntax},
        {"\xe4\xb8", ExpressionError::Syntax},
        {"三+1", ExpressionError::Syntax},
        {"(1", ExpressionError::UnbalancedParenthesis},
        {"1)", ExpressionError::UnbalancedParenthesis},
        {"((1)", ExpressionError::UnbalancedParenthesis},
        {"sqr(4", ExpressionError::UnbalancedParenthesis},
        {"foo(1)", ExpressionError::UnknownFunction},
        {"1/0", ExpressionError::DivisionByZero},
        {"1\\0.4", ExpressionError::DivisionByZero},
        {"5 Mod 0", ExpressionError::DivisionByZero},
        {"0^-1", ExpressionError::DivisionByZero},
        {"1e308*10", ExpressionError::Overflow},
        {"1e400", ExpressionError::Overflow},
        {"exp(1000)", ExpressionError::Overflow},
        {"10^400", ExpressionError::Overflow},
        {"1e30\\1", ExpressionError::Overflow},
        {"&HFFFFFFFFF", ExpressionError::Overflow},
        {"Sqr(-1)", ExpressionError::Domain},
        {"Log(0)", ExpressionError::Domain},
        {"(-8)^(1/3)", ExpressionError::Domain},
        {"Round(1, -1)", ExpressionError::Domain},
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(errorOf(text), error) << text;
}

// No input may crash, hang or exhaust the stack.
TEST(Expression, HostileInputs) {
    const std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
    EXPECT_EQ(errorOf(deep), ExpressionError::TooDeep);
    EXPECT_EQ(errorOf(std::string(10000, '(')), ExpressionError::TooDeep);
    std::string calls;
    for (int i = 0; i < 5000; ++i)
        calls += "sin(";
    EXPECT_EQ(errorOf(calls + "0" + std::string(5000, ')')), ExpressionError::TooDeep);
    EXPECT_DOUBLE_EQ(valueOf(std::string(100, '(') + "1" + std::string(100, ')')), 1);
    EXPECT_DOUBLE_EQ(valueOf(std::string(100001, '-') + "1"), -1);
    EXPECT_EQ(errorOf(std::string(1 << 20, '9')), ExpressionError::Overflow);
    EXPECT_DOUBLE_EQ(valueOf("0." + std::string(1 << 20, '0') + "1"), 0);
    EXPECT_DOUBLE_EQ(valueOf("1e-99999999999999999999"), 0);
    EXPECT_EQ(errorOf("1e99999999999999999999"), ExpressionError::Overflow);
    std::string sum = "1";
    for (int i = 0; i < 200000; ++i)
        sum += "+1";
    EXPECT_DOUBLE_EQ(valueOf(sum), 200001);
    EXPECT_EQ(errorOf(std::string(100000, '+')), ExpressionError::Syntax);
    EXPECT_EQ(errorOf(std::string(1000, '\0')), ExpressionError::Syntax);
}

TEST(ExpressionText, RoundedToFivePlacesAndWrittenPlainly) {
    const std::pair<double, const char*> cases[] = {
        {25, "25"},
        {1.0 / 3, "0.33333"},
        {2.0 / 3, "0.66667"},
        {-2.0 / 3, "-0.66667"},
        {0.000005, "0.00001"},
        {-0.000005, "0"},
        {0, "0"},
        {-1, "-1"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {-1e20 / 3, "-3.33333333333333E+19"},
        {1e300, "1E+300"},
    };
    for (auto [value, text] : cases) {
        engine::ExpressionValue r = engine::roundToFivePlaces(value);
        ASSERT_TRUE(std::holds_alternative<double>(r)) << value;
        EXPECT_EQ(engine::numberToText(std::get<double>(r)), text) << value;
    }
    EXPECT_TRUE(std::holds_alternative<ExpressionError>(engine::roundToFivePlaces(1e305)));
    // Unrounded, values down to 1E-07 keep the fixed form.
    EXPECT_EQ(engine::numberToText(0.0000001), "0.0000001");
    EXPECT_EQ(engine::numberToText(0.00000001), "1E-08");
}

// Row 2 shows the value to five places, but a nonzero value below 0.001 that five places would
// write as 0 or distort (0.000005 as 0.00001, twice the value) keeps six significant digits in
// the scientific form.
TEST(ExpressionRows, SmallValuesAreNeverShownAsZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"1/7000000", "1.42857E-07"},
        {"2.5e-7*3", "7.5E-07"},
        {"0.0000123", "1.23E-05"},
        {"0.000005", "5E-06"},
        {"-0.000005", "-5E-06"},
        {"1e-20", "1E-20"},
        // kept by five places, or 0.001 and up: as ever
        {"0.0005", "0.0005"},
        {"0.00001", "0.00001"},
        {"0.00123456", "0.00123"},
        {"2/3", "0.66667"},
        {"0", "0"},
        {"1e15", "1E+15"},
    };
    for (auto [expression, shown] : cases) {
        catalogue::MemoryView view;
        catalogue::CalculatorSession session(view);
        view.attach(&session);
        session.select("简易计算器");
        view.setRowText(1, expression);
        session.compute();
        EXPECT_EQ(view.rows().at(2).text, shown) << expression;
    }
}

// ans is the last value computed, unrounded; a refused expression leaves it, and it lasts from
// one entry to the next.
TEST(ExpressionRows, AnsIsTheLastResult) {
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.select("简易计算器");
    const std::pair<const char*, const char*> steps[] = {
        {"ans", "0"},     {"1/3", "0.33333"}, {"ans*3", "1"},
        {"ans+ans", "2"}, {"(1", "2"},        {"ans*pi", "6.28319"},
    };
    for (auto [typed, shown] : steps) {
        view.setRowText(1, typed);
        session.compute();
        EXPECT_EQ(view.rows().at(2).text, shown) << typed;
    }
    session.select("长度");
    view.setRowText(1, "ans/2");
    session.compute();
    EXPECT_EQ(view.rows().at(2).text, "3.14159");
}

TEST(ExpressionRows, ResultIntoRowTwoOrMessageWithRowTwoKept) {
    testsupport::Screen ok = testsupport::runCalculator("简易计算器", {{"_", "(((3+2)*5)-5)/4"}});
    EXPECT_EQ(ok.message, "");
    EXPECT_EQ(ok.captions, (std::vector<std::string>{"请输入算式", "计算结果是"}));

    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.select("长度");
    view.setRowText(1, "2/3");
    session.compute();
    EXPECT_EQ(view.rows().at(2).text, "0.66667");
    view.setRowText(1, "(1");
    session.compute();
    EXPECT_EQ(view.message(), "     错误的表达式，请查证后输入！");
    EXPECT_EQ(view.rows().at(2).text, "0.66667");
    view.setRowText(1, "(1)");
    EXPECT_EQ(view.message(), "");
    view.setRowText(1, "");
    session.compute();
    EXPECT_EQ(view.message(), "     错误的表达式，请查证后输入！");
}

} // namespace
