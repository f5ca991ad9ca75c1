// Values with their units, through the calculator window's logic.
#include "catalogue/calculator_session.h"
#include "catalogue/memory_view.h"
#include "support/run_calculator.h"

#include <gtest/gtest.h>

namespace {

using catalogue::CalculatorSession;
using catalogue::MemoryView;
using catalogue::UnitsSetting;
using engine::LengthUnit;
using testsupport::runCalculator;
using testsupport::Typed;

constexpr const char* kMessage = "     已知条件错误，请查证后输入！";
const UnitsSetting inMillimetres{true, LengthUnit::Millimetre};
const UnitsSetting inInches{true, LengthUnit::Inch};

struct Window {
    MemoryView view;
    CalculatorSession session{view};
    explicit Window(UnitsSetting units = inMillimetres) {
        view.attach(&session);
        session.setLengthUnit(units.length);
        session.setUnits(units.on);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& [row, r] : view.rows())
            t.push_back(r.text);
        return t;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> t;
        for (const auto& [row, r] : view.rows())
            t.push_back(r.caption);
        return t;
    }
};

struct UnitCase {
    const char* node;
    UnitsSetting units;
    Typed typed;
    Typed expected;
};

TEST(Units, MixedUnitsSolve) {
    const UnitCase cases[] = {
        {"长方形",
         inMillimetres,
         {{"a", "3in"}, {"b", "40mm"}},
         {{"F", "3048 mm²"}, {"a", "76.2 mm"}, {"b", "40 mm"}, {"d", "86.0607 mm"}}},
        {"长方形",
         inInches,
         {{"a", "3"}, {"b", "40 mm"}},
         {{"F", "4.72441 in²"}, {"a", "3 in"}, {"b", "1.5748 in"}, {"d", "3.38822 in"}}},
        {"容抗",
         inMillimetres,
         {{"F", "50kHz"}, {"C", "100nF"}},
         {{"F", "50 kHz"}, {"R", "31.831 Ω"}, {"C", "100 nF"}}},
        {"谐振频率",
         inMillimetres,
         {{"L", "15mH"}, {"C", "100n"}},
         {{"F", "4.10936 kHz"}, {"L", "15 mH"}, {"C", "100 nF"}, {"R", "387.298 Ω"}}},
        {"谐振频率", inMillimetres, {{"F", "50"}, {"L", "1"}}, {{"R", "314.159 Ω"}, {"C", "10.1321 µF"}}},
        {"电阻并联", inMillimetres, {{"A", "4k7"}, {"B", "4.7kΩ"}}, {{"S", "2.35 kΩ"}}},
        {"十分之一时间常数", inMillimetres, {{"R", "1k"}, {"C", "2u2"}}, {{"T", "5.06569 ms"}}},
        {"分压器", inMillimetres, {{"I", "12V"}, {"A", "2k"}, {"B", "1k"}}, {{"O", "4 V"}, {"A", "2 kΩ"}}},
        {"圆柱体",
         inMillimetres,
         {{"D", "2cm"}, {"H", "10"}},
         {{"V", "3141.59 mm³"}, {"R", "10 mm"}, {"F", "628.319 mm²"}}},
        {"球体", inInches, {{"D", "1ft"}}, {{"V", "904.779 in³"}, {"R", "6 in"}, {"F", "452.389 in²"}}},
        {"正弦", inMillimetres, {{"度", "30°"}}, {{"度", "30°"}, {"分", "0′"}, {"秒", "0″"}, {"值", "0.5"}}},
        {"正弦", inMillimetres, {{"度", "30'"}}, {{"度", "0.5°"}, {"值", "0.008727"}}},
        {"正多边形",
         inMillimetres,
         {{"R", "1in"}, {"n", "6"}},
         {{"S", "25.4 mm"}, {"a", "60°"}, {"n", "6."}, {"Υ", "120°"}, {"F", "1676.17 mm²"}}},
        {"截顶角锥体", inMillimetres, {{"H", "3cm"}, {"F", "4cm²"}, {"f", "100mm2"}}, {{"V", "7000 mm³"}}},
    };
    for (const UnitCase& c : cases) {
        const testsupport::Screen s = runCalculator(c.node, c.typed, c.units);
        EXPECT_EQ(s.message, "") << c.node;
        for (const auto& [letter, text] : c.expected)
            EXPECT_EQ(s.rows.at(letter), text) << c.node << " " << letter;
        EXPECT_EQ(s.captions.front().rfind("经计算 ", 0), 0u) << c.node;
    }
}

TEST(Units, InputCaptionsNameTheRowsOwnUnit) {
    Window w;
    w.session.select("容抗");
    EXPECT_EQ(w.captions(), (std::vector<std::string>{"请输入_F (Hz)", "请输入_R (Ω)", "请输入_C (µF)"}));
    w.session.select("正多边形");
    EXPECT_EQ(w.captions(),
              (std::vector<std::string>{"请输入_F (mm²)", "请输入_S (mm)", "请输入_K (mm)", "请输入_R (mm)",
                                        "请输入_a (°)", "请输入_n", "请输入_Υ (°)"}));
    w.session.setLengthUnit(LengthUnit::Centimetre);
    EXPECT_EQ(w.captions()[0], "请输入_F (cm²)");
    w.session.select("圆柱体");
    EXPECT_EQ(w.captions()[0], "请输入_V (cm³)");
    w.session.setUnits(false);
    EXPECT_EQ(w.captions(),
              (std::vector<std::string>{"请输入_V", "请输入_D", "请输入_R", "请输入_H", "请输入_F"}));
    // The expression calculator's rows have no unit.
    w.session.setUnits(true);
    w.session.select("简易计算器");
    EXPECT_EQ(w.captions(), (std::vector<std::string>{"请输入算式", "计算结果是"}));
    w.view.setRowText(1, "2*3");
    w.session.compute();
    EXPECT_EQ(w.texts()[1], "6");
}

// A unit of the wrong kind, no unit a plain row takes, a unit without a number: the one message,
// the rows as typed, and the row marked with what it takes until a row changes.
TEST(Units, WhatIsNoValueForItsRowIsRefusedAndMarked) {
    Window w;
    w.session.select("容抗");
    w.view.setRowText(1, "50");
    w.view.setRowText(3, "3in");
    w.session.compute();
    EXPECT_EQ(w.view.message(), kMessage);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"50", "", "3in"}));
    EXPECT_EQ(w.view.rows().at(3).refused, "此行的单位：pF nF µF mF F");
    EXPECT_EQ(w.view.rows().at(1).refused, "");
    EXPECT_EQ(w.captions()[2], "请输入_C (µF)");
    w.view.setRowText(3, "1u");
    EXPECT_EQ(w.view.rows().at(3).refused, "");
    EXPECT_EQ(w.view.message(), "");
    w.session.compute();
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"50 Hz", "3.1831 kΩ", "1 µF"}));

    w.session.select("正多边形");
    w.view.setRowText(4, "1");
    w.view.setRowText(6, "6k");
    w.session.compute();
    EXPECT_EQ(w.view.message(), kMessage);
    EXPECT_EQ(w.view.rows().at(6).refused, "此行只收数值，不带单位");

    w.session.select("长方形");
    w.view.setRowText(1, "mm");
    w.view.setRowText(2, "3in");
    w.view.setRowText(3, "2M");
    w.session.compute();
    EXPECT_EQ(w.view.message(), kMessage);
    EXPECT_EQ(w.view.rows().at(1).refused, "此行的单位：mm² cm² m² in² ft²");
    EXPECT_EQ(w.view.rows().at(2).refused, "");
    EXPECT_EQ(w.view.rows().at(3).refused, "此行的单位：mm cm m in ft");
    w.session.clear();
    EXPECT_EQ(w.view.rows().at(1).refused, "");
    EXPECT_EQ(w.view.rows().at(3).refused, "");
}

// With units off a row reads as ever: the text after the number is ignored.
TEST(Units, OffEveryRowReadsAsEver) {
    const testsupport::Screen s = runCalculator("长方形", {{"a", "3in"}, {"b", "4nF"}});
    EXPECT_EQ(s.rows.at("F"), "12.");
    EXPECT_EQ(s.rows.at("d"), "5.");
    EXPECT_EQ(s.captions.front(), "经计算 F=");
}

// Turning units off writes what was typed with a unit as the plain number of the row's unit, so
// that nothing is read anew as another value; the results of a solve stay its results.
TEST(Units, TurningThemOffKeepsEveryValue) {
    Window w;
    w.session.select("长方形");
    w.view.setRowText(2, "3in");
    w.view.setRowText(3, "40");
    w.session.setUnits(false);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"", "76.2", "40", ""}));
    EXPECT_EQ(w.captions()[1], "请输入_a");
    w.session.compute();
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"3048.", "76.2", "40.", "86.060676"}));

    Window solved;
    solved.session.select("容抗");
    solved.view.setRowText(1, "50kHz");
    solved.view.setRowText(3, "100nF");
    solved.session.compute();
    solved.session.setUnits(false);
    EXPECT_EQ(solved.texts(), (std::vector<std::string>{"50000.", "31.830985", "0.1"}));
    EXPECT_EQ(solved.captions()[0], "经计算 F=");
    solved.view.setRowText(1, "60000");
    EXPECT_EQ(solved.texts(), (std::vector<std::string>{"60000", "", "0.1"})) << "R was computed";
}

// Another length unit shows every length, area and volume in it; a solve's results stay results.
TEST(Units, AnotherLengthUnitShowsTheLengthsInIt) {
    Window w;
    w.session.select("长方形");
    w.view.setRowText(2, "5");
    w.session.setLengthUnit(LengthUnit::Centimetre);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"", "0.5 cm", "", ""}));
    w.view.setRowText(2, "3in");
    w.view.setRowText(3, "40mm");
    w.session.compute();
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"30.48 cm²", "7.62 cm", "4 cm", "8.60607 cm"}));
    w.session.setLengthUnit(LengthUnit::Inch);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"4.72441 in²", "3 in", "1.5748 in", "3.38822 in"}));
    EXPECT_EQ(w.captions()[0], "经计算 F=");
    // Back again from the values, not from their six digits (3.38822 in would be 86.0608 mm).
    w.session.setLengthUnit(LengthUnit::Millimetre);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"3048 mm²", "76.2 mm", "40 mm", "86.0607 mm"}));
    w.session.setLengthUnit(LengthUnit::Inch);
    w.view.setRowText(3, "2");
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"", "3 in", "2", ""}));
    EXPECT_EQ(w.captions()[0], "请输入_F (in²)");

    w.session.select("容抗");
    w.view.setRowText(1, "50");
    w.session.setLengthUnit(LengthUnit::Foot);
    EXPECT_EQ(w.texts()[0], "50");
    // Off, the drop-down only chooses the unit for later.
    w.session.setUnits(false);
    w.session.select("正方形");
    w.view.setRowText(2, "5");
    w.session.setLengthUnit(LengthUnit::Metre);
    EXPECT_EQ(w.texts()[1], "5");
    w.session.setUnits(true);
    EXPECT_EQ(w.captions()[1], "请输入_a (m)");
}

// A row's value in the other units of its kind; the solve's results stay its results.
TEST(Units, ARowShownInAnotherUnit) {
    Window w;
    w.session.select("容抗");
    w.view.setRowText(1, "50kHz");
    w.view.setRowText(3, "100nF");
    EXPECT_EQ(w.session.otherUnits(1), (std::vector<std::string>{"Hz", "MHz", "GHz"}));
    EXPECT_EQ(w.session.otherUnits(2), std::vector<std::string>{}) << "an empty row";
    w.session.compute();
    EXPECT_EQ(w.session.otherUnits(3), (std::vector<std::string>{"pF", "µF", "mF", "F"}));
    w.session.showInUnit(3, "pF");
    EXPECT_EQ(w.texts()[2], "100000 pF");
    w.session.showInUnit(2, "kΩ");
    EXPECT_EQ(w.texts()[1], "0.031831 kΩ");
    w.session.showInUnit(2, "pF"); // not of its kind
    EXPECT_EQ(w.texts()[1], "0.031831 kΩ");
    EXPECT_EQ(w.captions()[1], "经计算 R=");
    w.view.setRowText(1, "60kHz");
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"60kHz", "", "100000 pF"}));

    w.session.select("正多边形");
    w.view.setRowText(6, "6");
    w.view.setRowText(4, "2'");
    EXPECT_EQ(w.session.otherUnits(6), std::vector<std::string>{}) << "a plain number";
    EXPECT_EQ(w.session.otherUnits(4), (std::vector<std::string>{"mm", "cm", "m", "in"}));
    w.view.setRowText(4, "2 parsecs");
    EXPECT_EQ(w.session.otherUnits(4), std::vector<std::string>{}) << "no value";
    w.session.setUnits(false);
    w.view.setRowText(4, "2");
    EXPECT_EQ(w.session.otherUnits(4), std::vector<std::string>{}) << "units off";
}

// A value that another unit cannot hold (beyond the double range) keeps its own unit, and so its
// value, rather than turning into 0.
TEST(Units, AValueTooLargeForAnotherUnitKeepsItsOwn) {
    Window w({true, LengthUnit::Metre});
    w.session.select("长方形");
    w.view.setRowText(1, "1e303");
    w.view.setRowText(2, "1e306");
    w.view.setRowText(3, "7.5");
    w.session.setLengthUnit(LengthUnit::Millimetre);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"1E+303 m²", "1E+306 m", "7500 mm", ""}));

    w.session.select("容抗");
    w.view.setRowText(3, "1e300F");
    w.session.showInUnit(3, "pF");
    EXPECT_EQ(w.texts()[2], "1e300F");
    w.session.showInUnit(3, "mF");
    EXPECT_EQ(w.texts()[2], "1E+303 mF");
}

// A case kept with units says in which length unit; brought back, it turns them on in it.
TEST(Units, AKeptCaseRefillsWithItsUnits) {
    std::vector<catalogue::SolvedCase> kept;
    Window w(inInches);
    w.session.setOnSolved([&](const catalogue::SolvedCase& c) { kept.push_back(c); });
    w.session.select("长方形");
    w.view.setRowText(2, "3");
    w.view.setRowText(3, "40mm");
    w.session.compute();
    w.session.select("简易计算器");
    w.view.setRowText(1, "1+1");
    w.session.compute();
    ASSERT_EQ(kept.size(), 2u);
    w.session.select("长方形");
    w.session.typeCase(kept[0]);
    w.session.compute();
    EXPECT_EQ(w.session.resultsText(), "长方形\nF = 4.72441 in²\na = 3 in\nb = 1.5748 in\nd = 3.38822 in\n")
        << "copied as shown";
    EXPECT_EQ(kept[0].units, "in");
    EXPECT_EQ(kept[0].typed, (std::vector<std::string>{"", "3", "40mm", ""}));
    EXPECT_EQ(kept[0].results, (std::vector<std::string>{"4.72441 in²", "3 in", "1.5748 in", "3.38822 in"}));
    EXPECT_EQ(kept[1].units, "") << "an expression has no units";

    Window off(UnitsSetting{});
    off.session.select("长方形");
    off.session.typeCase(kept[0]);
    EXPECT_TRUE(off.session.units().on);
    EXPECT_EQ(off.session.units().length, LengthUnit::Inch);
    EXPECT_EQ(off.texts(), (std::vector<std::string>{"", "3", "40mm", ""}));
    EXPECT_EQ(off.captions()[1], "请输入_a (in)");
    off.session.compute();
    EXPECT_EQ(off.texts()[0], "4.72441 in²");

    catalogue::SolvedCase plain = kept[0];
    plain.units.clear();
    plain.typed = {"", "3", "4", ""};
    Window metres(UnitsSetting{true, LengthUnit::Metre});
    metres.session.select("长方形");
    metres.session.typeCase(plain);
    EXPECT_EQ(metres.session.units().length, LengthUnit::Metre);
    EXPECT_TRUE(metres.session.units().on);
}

} // namespace
