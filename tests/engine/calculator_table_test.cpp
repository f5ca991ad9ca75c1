#include "engine/case_table.h"
#include "support/calculator_cases.h"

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

} // namespace testsupport
