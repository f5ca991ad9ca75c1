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

TEST(Activation, SetsTheMovieThenFrameZero) {
    Window w;
    w.session.select("正方形");
    w.session.activate("/opt/qiaojiang");
    EXPECT_EQ(w.view.movie(), "/opt/qiaojiang/hsjs.lnk");
    EXPECT_EQ(w.view.frame(), 0);
    EXPECT_EQ(w.session.rowCount(), 3);
}

} // namespace
