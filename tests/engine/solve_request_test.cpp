#include "engine/solve.h"
#include "support/run_calculator.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runCalculator;

const std::string kMessage(engine::kKnownConditionsMessage);

engine::CalculatorState rectangle() {
    engine::CalculatorState s;
    s.layout = engine::Layout::Calculator;
    s.rowCount = 4;
    s.inputLetters = "Fabd";
    s.calcCode = "CFX";
    s.requiredKnowns = 2;
    return s;
}

TEST(ComputeRequest, FewerThanTwoRowsDoNothing) {
    for (int rows : {0, 1}) {
        engine::CalculatorState s = rectangle();
        s.rowCount = rows;
        engine::ComputeOutcome out = engine::computeRequest(s, {"3"});
        EXPECT_TRUE(out.writes.empty());
        EXPECT_TRUE(out.message.empty());
    }
}

TEST(ComputeRequest, OverviewExampleRectangle) {
    engine::CalculatorState s = rectangle();
    engine::ComputeOutcome out = engine::computeRequest(s, {"", "3", "4", ""});
    EXPECT_EQ(s.knownKey, "CFX23");
    ASSERT_EQ(out.writes.size(), 4u);
    const char* captions[] = {"经计算 F=", "经计算 a=", "经计算 b=", "经计算 d="};
    const char* texts[] = {"12.", "3.", "4.", "5."};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.writes[i].row, i + 1);
        EXPECT_EQ(out.writes[i].caption, captions[i]);
        EXPECT_EQ(out.writes[i].text, texts[i]);
    }
    EXPECT_TRUE(out.message.empty());
}

TEST(ComputeRequest, ZeroAndNegativeRowsAreStoredButNotGiven) {
    engine::CalculatorState s = rectangle();
    engine::ComputeOutcome out = engine::computeRequest(s, {"-1", "3", "4", "0"});
    EXPECT_EQ(s.knownKey, "CFX23");
    EXPECT_EQ(s.valueSlots[1], 12); // derived over the negative row
    EXPECT_TRUE(out.message.empty());
}

TEST(ComputeRequest, FailuresLeaveTheRowsAsTyped) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"all rows empty", {"", "", "", ""}},
        {"too few given", {"", "3", "", ""}},
        {"no case for the key", {"12", "", "", "5"}},
        {"all rows given", {"12", "3", "4", "5"}},
        {"side longer than the diagonal", {"", "5", "", "3"}},
        {"a number beyond the double range", {"", "3", "1e400", ""}},
    };
    for (const Case& c : cases) {
        engine::CalculatorState s = rectangle();
        engine::ComputeOutcome out = engine::computeRequest(s, c.rows);
        EXPECT_TRUE(out.writes.empty()) << c.name;
        EXPECT_EQ(out.message, kMessage) << c.name;
    }
}

TEST(ComputeRequest, RequiredKnownsIsALowerBound) {
    engine::CalculatorState s;
    s.layout = engine::Layout::Calculator;
    s.rowCount = 3;
    s.inputLetters = "Fad";
    s.calcCode = "ZFX";
    s.requiredKnowns = 1;
    EXPECT_TRUE(engine::computeRequest(s, {"", "2", ""}).message.empty());
    EXPECT_EQ(engine::computeRequest(s, {"1", "", "2"}).message, kMessage);
    EXPECT_EQ(s.knownKey, "ZFX13");
}

TEST(ComputeRequest, SecondPressAfterASolveFindsEveryRowGiven) {
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.select("长方形");
    view.setRowText(2, "3");
    view.setRowText(3, "4");
    session.compute();
    EXPECT_EQ(view.message(), "");
    session.compute();
    EXPECT_EQ(session.state().knownKey, "CFX1234");
    EXPECT_EQ(view.message(), kMessage);
    EXPECT_EQ(view.rows().at(1).text, "12.");
    EXPECT_EQ(view.rows().at(1).caption, "经计算 F=");
}

} // namespace
