#include "engine/case_table.h"
#include "engine/units.h"
#include "support/calculator_cases.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace testsupport {

// The calculator tables of every family instantiate this one test.
TEST_P(CalculatorTable, Solves) {
    checkCase(GetParam());
}

// Together the tables reach every solve case: a new case without a row fails here.
TEST(CalculatorTables, ReachEverySolveCase) {
    std::vector<std::string> missing;
    for (const engine::SolveCase* solve : engine::allCases()) {
        bool reached = false;
        for (std::span<const CalcCase> table : registeredTables())
            for (const CalcCase& c : table) {
                const catalogue::CalculatorDef* def = catalogue::findEntry(c.node).calculator;
                reached = reached ||
                          (reachedKey(c) == std::string(solve->key) &&
                           (solve->onlyForLetters.empty() || solve->onlyForLetters == def->inputLetters));
            }
        if (!reached)
            missing.emplace_back(solve->key);
    }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const std::string& k : missing)
            all += k + " ";
        return "no table row reaches " + all;
    }();
}

namespace {

std::string shortest(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A value of a row, typed in another unit of the row's kind than the row's own: lengths, areas
// and volumes in millimetres while the window computes in inches, the electrical values with
// another prefix, degrees as minutes.
std::string inAnotherUnit(double v, char kind) {
    switch (kind) {
    case 'l':
        return shortest(v) + "mm";
    case 'a':
        return shortest(v) + "mm²";
    case 'v':
        return shortest(v) + "mm³";
    case 'd':
        return shortest(v * 60) + "′";
    case 'm':
    case 's':
        return shortest(v / 60) + (kind == 'm' ? "°" : "′");
    case 'R':
        return shortest(v / 1000) + "kΩ";
    case 'C':
        return shortest(v * 1000) + "nF";
    case 'L':
        return shortest(v * 1000) + "mH";
    case 'F':
        return shortest(v / 1000) + "kHz";
    case 'T':
        return shortest(v * 1000) + "ms";
    case 'U':
        return shortest(v * 1000) + "mV";
    default:
        return shortest(v);
    }
}

double valueIn(const std::string& text, char kind) {
    const engine::RowReading r =
        engine::readRowValue(text, *engine::rowUnitOfKind(kind, engine::LengthUnit::Millimetre));
    const engine::RowValue* v = std::get_if<engine::RowValue>(&r);
    EXPECT_NE(v, nullptr) << text;
    return v ? v->value : NAN;
}

} // namespace

// Each row's kind is what the row measures: every case of the tables, solved once in millimetres
// with plain numbers and once in inches with each value typed in another unit of its kind, gives
// the same results. A row of the wrong kind would be refused, or scaled wrongly.
TEST(CalculatorTables, EveryRowsKindHoldsInAnyUnit) {
    int solved = 0;
    for (std::span<const CalcCase> table : registeredTables())
        for (const CalcCase& c : table) {
            const catalogue::CalculatorDef* def = catalogue::findEntry(c.node).calculator;
            if (c.expected.empty())
                continue;
            const std::vector<std::string> letters = engine::splitCharacters(def->inputLetters);
            ASSERT_EQ(def->kinds.size(), letters.size()) << c.node;
            auto kindOf = [&](const std::string& letter) {
                return def->kinds[static_cast<std::size_t>(std::find(letters.begin(), letters.end(), letter) -
                                                           letters.begin())];
            };
            Typed plain, converted;
            for (const auto& [letter, text] : c.typed) {
                const double v = engine::readRowNumber(text).value_or(0);
                plain.emplace_back(letter, text.empty() ? text : shortest(v));
                converted.emplace_back(letter, text.empty() ? text : inAnotherUnit(v, kindOf(letter)));
            }
            const Screen inMillimetres = runCalculator(c.node, plain, {true, engine::LengthUnit::Millimetre});
            const Screen inInches = runCalculator(c.node, converted, {true, engine::LengthUnit::Inch});
            ASSERT_EQ(inMillimetres.message, "") << c.node;
            ASSERT_EQ(inInches.message, "") << c.node;
            for (const std::string& letter : letters) {
                const double a = valueIn(inMillimetres.rows.at(letter), kindOf(letter));
                const double b = valueIn(inInches.rows.at(letter), kindOf(letter));
                EXPECT_NEAR(a, b, std::max(std::fabs(a), std::fabs(b)) * 2e-5 + 1e-9)
                    << c.node << " " << letter << ": " << inMillimetres.rows.at(letter) << " and "
                    << inInches.rows.at(letter);
            }
            ++solved;
        }
    EXPECT_GT(solved, 100);
}

} // namespace testsupport
