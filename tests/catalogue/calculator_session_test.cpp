#include "catalogue/calculator_session.h"
#include "catalogue/memory_view.h"

#include <gtest/gtest.h>

namespace {

using catalogue::CalculatorSession;
using catalogue::MemoryView;

// Records which rows were destroyed, on top of the in-memory window.
class RecordingView : public MemoryView {
public:
    void destroyRow(int row) override {
        destroyed.push_back(row);
        MemoryView::destroyRow(row);
    }
    std::vector<int> destroyed;
};

struct Window {
    RecordingView view;
    CalculatorSession session{view};
    Window() { view.attach(&session); }
    std::string caption(int row) const { return view.rows().at(row).caption; }
};

TEST(Selection, BuildsRowsThirtyPixelsApart) {
    Window w;
    w.session.select("直角三角形");
    EXPECT_TRUE(w.view.destroyed.empty());
    ASSERT_EQ(w.view.rows().size(), 7u);
    EXPECT_EQ(w.view.rows().at(7).labelTop, 186);
    EXPECT_EQ(w.view.rows().at(7).boxTop, 183);
    EXPECT_EQ(w.caption(1), "请输入_F");
    EXPECT_EQ(w.caption(7), "请输入_B");
    EXPECT_TRUE(w.view.rows().at(7).visible);
    EXPECT_EQ(w.view.frame(), 1);
    EXPECT_EQ(w.session.previousRowCount(), 7);

    w.session.select("直齿圆柱齿轮几何计算");
    EXPECT_EQ(w.view.destroyed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(w.view.rows().at(8).labelTop + 25, 241);
}

TEST(Selection, ReselectingDiscardsWhatWasTyped) {
    Window w;
    w.session.select("正方形");
    w.view.setRowText(2, "5");
    w.session.select("正方形");
    EXPECT_EQ(w.view.rows().at(2).text, "");
}

TEST(Selection, CategoryKeepsNotesFigureAndCode) {
    Window w;
    w.session.select("正方形");
    std::string notes = w.view.notes();
    w.session.select("几何图形计算");
    EXPECT_EQ(w.view.notes(), notes);
    EXPECT_EQ(w.view.frame(), 2);
    EXPECT_EQ(w.session.state().calcCode, "ZFX");
    EXPECT_EQ(w.session.state().requiredKnowns, 1);
    ASSERT_EQ(w.view.rows().size(), 2u);
    EXPECT_EQ(w.caption(1), "请输入算式");
    EXPECT_EQ(w.caption(2), "计算结果是");
}

TEST(Selection, SheetShowsItsLinesOnceAndItsFigure) {
    Window w;
    w.session.select("管材最小弯曲半径");
    w.session.select("管材最小弯曲半径");
    EXPECT_EQ(w.view.notes().rfind("管材最小弯曲半径:\r\n碳钢板", 0), 0u);
    EXPECT_EQ(w.view.notes().find("管材最小弯曲半径:", 1), std::string::npos);
    EXPECT_EQ(w.view.frame(), 43);
    EXPECT_EQ(w.session.rowCount(), 2);
    EXPECT_EQ(w.session.state().inputLetters, "_");
}

TEST(Clear, RestoresInputCaptionsAndEmptiesRows) {
    Window w;
    w.session.clear(); // before any selection: only the message line
    EXPECT_TRUE(w.view.rows().empty());

    w.session.select("长方形");
    w.view.setRowText(2, "3");
    w.view.setRowText(3, "4");
    w.session.compute();
    EXPECT_EQ(w.caption(4), "经计算 d=");
    w.session.clear();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(w.view.rows().at(i).text, "");
    EXPECT_EQ(w.caption(1), "请输入_F");
    EXPECT_EQ(w.caption(4), "请输入_d");

    w.session.select("简易计算器");
    w.view.setRowText(1, "1+");
    w.session.clear();
    EXPECT_EQ(w.caption(1), "请输入算式");
    EXPECT_EQ(w.caption(2), "计算结果是");
    EXPECT_EQ(w.view.message(), "");
}

TEST(Rows, TypingClearsTheMessage) {
    Window w;
    w.session.select("长方形");
    w.view.setRowText(2, "5");
    w.view.setRowText(4, "3");
    w.session.compute();
    EXPECT_FALSE(w.view.message().empty());
    EXPECT_EQ(w.view.rows().at(2).text, "5");
    w.view.setRowText(4, "13");
    EXPECT_EQ(w.view.message(), "");
}

// An edit after a solve empties the rows the solve computed, so that 计 算 solves again from the
// rows the user gave and changed; rows the user typed keep their texts, and no caption says
// 经计算 any longer.
TEST(Rows, EditingAfterASolveLetsTheNextComputeSolveAgain) {
    Window w;
    auto texts = [&] {
        std::vector<std::string> t;
        for (const auto& [row, r] : w.view.rows())
            t.push_back(r.text);
        return t;
    };
    w.session.select("长方形");
    w.view.setRowText(2, "3");
    w.view.setRowText(3, "4");
    w.session.compute();
    w.session.compute(); // a second press without an edit: the message, the results stay
    EXPECT_FALSE(w.view.message().empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"12.", "3.", "4.", "5."}));
    w.view.setRowText(2, "5");
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "5", "4.", ""}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(w.caption(i).rfind("请输入_", 0), 0u) << i;
    w.session.compute();
    EXPECT_EQ(w.view.message(), "");
    EXPECT_EQ(texts(), (std::vector<std::string>{"20.", "5.", "4.", "6.403124"}));

    // Typing over a computed row keeps it: it is the user's now.
    w.view.setRowText(4, "13");
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "5.", "4.", "13"}));
    w.view.setRowText(3, "");
    w.session.compute();
    EXPECT_EQ(texts(), (std::vector<std::string>{"60.", "5.", "12.", "13."}));
    // A row typed with a value that is not given is the user's too.
    w.session.select("正弦");
    w.view.setRowText(1, "30");
    w.view.setRowText(2, "-30");
    w.session.compute();
    EXPECT_EQ(texts(), (std::vector<std::string>{"30.", "-30.", "0.", "0.492423"}));
    w.view.setRowText(1, "45");
    EXPECT_EQ(texts(), (std::vector<std::string>{"45", "-30.", "", ""}));
    w.session.compute();
    EXPECT_EQ(w.view.message(), "");
    EXPECT_EQ(texts()[3], "0.700909");
}

// Beside the one message, unchanged: the combinations of rows that the calculator solves from,
// from its cases, by the calculator's own letters (a code shared by two calculators gives each
// its own cases).
TEST(Message, SaysWhichRowsTheCalculatorSolvesFrom) {
    const std::pair<const char*, const char*> cases[] = {
        {"长方形", "(F,a) (F,b) (a,b) (a,d) (b,d)"},
        {"圆柱体", "(D,H) (R,H)"},
        {"圆锥体", "(V,H) (V,R) (H,R)"},
        {"电容串联", "(a,b) (a,S) (b,S)"},
        {"谐振频率", "(F,L) (F,C) (L,C)"},
        {"正弦", "(度) (分) (秒) (值) (度,分) (度,秒) (分,秒) (度,分,秒)"},
        {"余切", "(度) (分) (秒) (度,分) (度,秒) (分,秒) (度,分,秒)"},
    };
    for (auto [node, combinations] : cases) {
        Window w;
        w.session.select(node);
        w.session.compute();
        EXPECT_EQ(w.view.message(), "     已知条件错误，请查证后输入！") << node;
        EXPECT_EQ(w.view.messageHint(), std::string("可求解的已知条件(其余各项留空)：") + combinations +
                                            "。组合无误时，请查证各数值。")
            << node;
        w.view.setRowText(1, "1");
        EXPECT_EQ(w.view.messageHint(), "") << node;
    }
    Window w;
    w.session.select("简易计算器");
    w.view.setRowText(1, "(1");
    w.session.compute();
    EXPECT_EQ(w.view.message(), "     错误的表达式，请查证后输入！");
    EXPECT_EQ(w.view.messageHint(), "");
}

// Each showing sets the movie and the figure of the entry shown last: frame 0 before any, and
// the last entry's still after a category was clicked (which changes no figure).
TEST(Activation, SetsTheMovieThenTheFigureShownLast) {
    Window w;
    w.session.activate("/opt/qiaojiang");
    EXPECT_EQ(w.view.movie(), "/opt/qiaojiang/hsjs.lnk");
    EXPECT_EQ(w.view.frame(), 0);
    w.session.select("正方形");
    w.view.setFrame(-1);
    w.session.activate("/opt/qiaojiang");
    EXPECT_EQ(w.view.frame(), 2);
    EXPECT_EQ(w.session.rowCount(), 3);
    w.session.select("长度");
    EXPECT_EQ(w.view.frame(), 49) << "a sheet's picture";
    w.session.select("通用单位换算");
    w.view.setFrame(-1);
    w.session.activate("/opt/qiaojiang");
    EXPECT_EQ(w.view.frame(), 49);
}

} // namespace
