#include "catalogue/calculator_session.h"
#include "catalogue/history.h"
#include "catalogue/memory_view.h"

#include <QTemporaryDir>

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using testing_files::slurp;

catalogue::SolvedCase rectangle(const std::string& a) {
    return {"长方形", {"F", "a", "b", "d"}, {"", a, "4", ""}, {"12.", a + ".", "4.", "5."}};
}

TEST(History, KeepsCasesNewestFirstAcrossRuns) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/data/qiaojiang/history";
    catalogue::History(file).add(rectangle("3"));
    catalogue::History(file).add({"齿轮", {"m", "z"}, {"2", "20"}, {"2.", "20."}});
    catalogue::History(file).add(rectangle("6"));
    catalogue::History again(file);
    auto all = again.entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].solved.typed[1], "6");
    EXPECT_EQ(all[1].solved.entry, "齿轮");
    auto rect = again.entries("长方形");
    ASSERT_EQ(rect.size(), 2u);
    EXPECT_EQ(rect[1].solved.typed, (std::vector<std::string>{"", "3", "4", ""}));
    EXPECT_EQ(rect[1].time.size(), 25u) << rect[1].time; // 2026-12-18T18:30:00+08:00
    struct stat st;
    ASSERT_EQ(stat((dir.path().toStdString() + "/data/qiaojiang").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    again.clear("长方形");
    EXPECT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(catalogue::describe(again.entries()[0]).substr(26), "齿轮\tm=2 z=20\tm=2. z=20.");
    EXPECT_EQ(catalogue::describe(again.entries()[0])[25], '\t');
}

// A case kept with its units keeps the length unit it was solved in, also through a rewrite; a
// case without (or kept by an older version) has none.
TEST(History, KeepsTheLengthUnitOfACaseWithUnits) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    catalogue::SolvedCase inches{"长方形",
                                 {"F", "a", "b", "d"},
                                 {"", "3", "40mm", ""},
                                 {"4.72441 in²", "3 in", "1.5748 in", "3.38822 in"},
                                 "in"};
    catalogue::History(file).add(inches);
    catalogue::History(file).add(rectangle("3"));
    catalogue::History(file).add({"正方形", {"F", "a", "d"}, {"", "2", ""}, {"4.", "2.", "2.828"}});
    const std::string lines = slurp(file);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_EQ(lines.find("\"units\":\"in\""), lines.find("\"units\""));
    EXPECT_NE(lines.find("\"units\":\"in\""), std::string::npos);
    EXPECT_EQ(lines.find("\"units\"", lines.find('\n')), std::string::npos) << "no units, no field";
    catalogue::History(file).clear("正方形");
    auto all = catalogue::History(file).entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].solved.units, "in");
    EXPECT_EQ(all[1].solved.results[0], "4.72441 in²");
    EXPECT_EQ(all[0].solved.units, "");
    EXPECT_EQ(catalogue::describe(all[1]).substr(26),
              "长方形\ta=3 b=40mm\tF=4.72441 in² a=3 in b=1.5748 in d=3.38822 in");
}

// A last line cut short by a crash, a line of garbage: skipped, and never fatal; what is added
// next stands on a line of its own.
TEST(History, BadLinesAreSkipped) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    catalogue::History(file).add(rectangle("3"));
    std::ofstream(file, std::ios::app) << "garbage, not json\n{\"time\":1}\n{\"time\":\"2026-12-18T18:3";
    EXPECT_EQ(catalogue::History(file).entries().size(), 1u);
    catalogue::History(file).add(rectangle("7"));
    auto all = catalogue::History(file).entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].solved.typed[1], "7");
}

// The newest thousand are kept; the file is trimmed to them once it holds a hundred more.
TEST(History, AtMostAThousandTheOldestDropped) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    catalogue::History history(file);
    for (int i = 0; i < 1005; ++i)
        history.add(rectangle(std::to_string(i)));
    auto all = history.entries();
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.front().solved.typed[1], "1004");
    EXPECT_EQ(all.back().solved.typed[1], "5");
    for (int i = 1005; i < 1100; ++i)
        history.add(rectangle(std::to_string(i)));
    std::string data = slurp(file);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 1100);
    history.add(rectangle("1100"));
    data = slurp(file);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 1000);
    all = history.entries();
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.front().solved.typed[1], "1100");
    EXPECT_EQ(all.back().solved.typed[1], "101");
}

// With no folder to keep it in, or one that cannot be written, the history says nothing.
TEST(History, NowhereToKeepItIsNoFault) {
    catalogue::History none(std::nullopt);
    none.add(rectangle("3"));
    EXPECT_TRUE(none.entries().empty());
    catalogue::History unwritable(std::string("/proc/qiaojiang/history"));
    unwritable.add(rectangle("3"));
    EXPECT_TRUE(unwritable.entries().empty());
}

// A FIFO where the history or the folder's temporaries belong holds nothing up (opening one to
// write would wait for a reader forever), and the next rewrite leaves no temporary behind.
TEST(History, AFifoInItsPlaceHoldsNothingUp) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string fifo = folder + "/fifo-history";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    catalogue::History history(fifo);
    history.add(rectangle("3"));
    EXPECT_TRUE(history.entries().empty());
    history.clear("长方形");

    const std::string file = folder + "/history";
    catalogue::History real(file);
    real.add(rectangle("3"));
    ASSERT_EQ(mkfifo((file + ".new").c_str(), 0600), 0); // the name a rewrite once used
    real.clear("长方形");
    EXPECT_TRUE(real.entries().empty());
    EXPECT_EQ(slurp(file), "");
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        left += e.path().filename().string().rfind(".qiaojiang-", 0) == 0;
    EXPECT_EQ(left, 0);
}

// What was deleted while the program ran stays deleted: a rewrite starts from what the file
// holds, never from what the program saw before.
TEST(History, DeletedCasesDoNotComeBack) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    catalogue::History history(file);
    for (int i = 0; i < 1000; ++i)
        history.add(rectangle(std::to_string(i)));
    ASSERT_EQ(history.entries().size(), 1000u);
    unlink(file.c_str());
    history.add(rectangle("new"));
    auto all = history.entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].solved.typed[1], "new");
    // Emptied by another copy of the program, then added to until it is trimmed.
    std::ofstream(file, std::ios::trunc) << "";
    for (int i = 0; i < 1101; ++i)
        history.add(rectangle("again" + std::to_string(i)));
    all = history.entries();
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.back().solved.typed[1], "again101");
    const std::string data = slurp(file);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 1000);
}

// A history beyond the read bound (64 MiB of others' lines before ours): its newest cases show,
// and the next case trims it to the newest thousand.
TEST(History, AVeryLargeHistoryShowsItsNewestCases) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string junk(1023, 'x');
        for (std::size_t written = 0; written <= catalogue::History::kReadBound; written += 1024)
            out << junk << '\n';
    }
    catalogue::History(file).add(rectangle("3"));
    catalogue::History(file).add(rectangle("4"));
    auto all = catalogue::History(file).entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].solved.typed[1], "4");
    EXPECT_EQ(all[1].solved.typed[1], "3");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_LT(st.st_size, 1 << 20) << "trimmed";
}

// Two copies of the program adding at once, past the limit: every case of both is kept.
TEST(History, TwoWritersLoseNothing) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/history";
    {
        catalogue::History seed(file);
        for (int i = 0; i < 700; ++i)
            seed.add(rectangle("old" + std::to_string(i)));
    }
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        if (writers[w] == 0) {
            catalogue::History mine(file);
            for (int i = 0; i < 400; ++i)
                mine.add(rectangle("w" + std::to_string(w) + "-" + std::to_string(i)));
            _exit(0);
        }
    }
    for (pid_t w : writers)
        waitpid(w, nullptr, 0);
    std::set<std::string> seen;
    for (const catalogue::HistoryEntry& e : catalogue::History(file).entries())
        seen.insert(e.solved.typed[1]);
    EXPECT_EQ(seen.size(), 1000u);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 400; ++i)
            EXPECT_TRUE(seen.count("w" + std::to_string(w) + "-" + std::to_string(i))) << w << " " << i;
    const std::string data = slurp(file);
    EXPECT_LE(std::count(data.begin(), data.end(), '\n'), 1100);
}

// A link in the history's place is replaced by a file of our own; what it led to is not touched.
TEST(History, ALinkInItsPlaceIsReplacedNotWrittenThrough) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string mine = folder + "/notes.txt", file = folder + "/history";
    std::ofstream(mine) << "my own notes\n";
    ASSERT_EQ(symlink(mine.c_str(), file.c_str()), 0);
    catalogue::History history(file);
    history.add(rectangle("3"));
    EXPECT_EQ(slurp(mine), "my own notes\n");
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    history.add(rectangle("4"));
    EXPECT_EQ(history.entries().size(), 2u);
    // Cleared while a link stands there again: replaced, the link's target untouched.
    unlink(file.c_str());
    ASSERT_EQ(symlink(mine.c_str(), file.c_str()), 0);
    history.clear("长方形");
    EXPECT_EQ(slurp(mine), "my own notes\n");
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// The history an earlier version kept in the data home is brought to the state home on first use,
// also when the two lie on different file systems (copied whole, then the old one removed), and
// never over one that is there.
TEST(History, BroughtOverFromTheDataHomeOnce) {
    QTemporaryDir data, state(QStringLiteral("/dev/shm/qiaojiang-state-XXXXXX"));
    ASSERT_TRUE(state.isValid());
    const std::string old = data.path().toStdString() + "/qiaojiang/history";
    std::filesystem::create_directories(data.path().toStdString() + "/qiaojiang");
    catalogue::History(old).add(rectangle("3"));
    const std::string kept = slurp(old);
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    const std::optional<std::string> file = catalogue::History::standardFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, state.path().toStdString() + "/qiaojiang/history");
    EXPECT_EQ(slurp(*file), kept);
    EXPECT_FALSE(std::filesystem::exists(old));
    // Another in the old place later: the one kept now stays as it is.
    catalogue::History(old).add(rectangle("9"));
    catalogue::History::standardFile();
    EXPECT_EQ(slurp(*file), kept);
    EXPECT_TRUE(std::filesystem::exists(old));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_STATE_HOME");
}

// The copy text for a plane figure, a gear and the expression layout; the session tells every
// request that solves, with the rows as typed, and no other.
TEST(History, CopyTextAndWhatTheSessionKeeps) {
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    std::vector<catalogue::SolvedCase> kept;
    session.setOnSolved([&](const catalogue::SolvedCase& c) { kept.push_back(c); });
    session.select("长方形");
    view.setRowText(2, "3");
    view.setRowText(3, "4");
    session.compute();
    EXPECT_EQ(session.resultsText(), "长方形\nF = 12.\na = 3.\nb = 4.\nd = 5.\n");
    EXPECT_EQ(
        session.resultsHtml().rfind("<table><caption>长方形</caption>\n<tr><td>F</td><td>12.</td></tr>", 0),
        0u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].typed, (std::vector<std::string>{"", "3", "4", ""}));
    session.compute(); // every row given now: the message, nothing kept
    EXPECT_EQ(kept.size(), 1u);

    session.select("直齿圆柱齿轮几何计算");
    view.setRowText(7, "2");
    view.setRowText(8, "20");
    session.compute();
    const std::string gear = session.resultsText();
    EXPECT_EQ(gear.rfind("直齿圆柱齿轮几何计算\nE = ", 0), 0u) << gear;
    EXPECT_NE(gear.find("\nm = 2.\nz = 20.\n"), std::string::npos) << gear;

    session.select("简易计算器");
    view.setRowText(1, "(3+2)*5");
    session.compute();
    EXPECT_EQ(session.resultsText(), "简易计算器\n算式 = (3+2)*5\n结果 = 25\n");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back().typed[0], "(3+2)*5");
    EXPECT_EQ(kept.back().results[1], "25");
}

// An expression's result row is copied and kept only beside the expression it came from: while
// a refused expression stands beside an old result, copy says it was refused and the old result
// is drawn as stale; a kept case never gives the old result as typed.
TEST(History, NoRefusedOrNewExpressionIsPairedWithAnOldResult) {
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    std::vector<catalogue::SolvedCase> kept;
    session.setOnSolved([&](const catalogue::SolvedCase& c) { kept.push_back(c); });
    session.select("简易计算器");
    auto stale = [&] { return view.rows().at(2).stale; };

    view.setRowText(1, "2^3^2 + 1/3");
    session.compute();
    EXPECT_EQ(session.resultsText(), "简易计算器\n算式 = 2^3^2 + 1/3\n结果 = 64.33333\n");
    EXPECT_FALSE(stale());

    view.setRowText(1, "1/0");
    EXPECT_TRUE(stale()) << "an old result beside a new expression";
    session.compute();
    EXPECT_EQ(view.rows().at(2).text, "64.33333");
    EXPECT_TRUE(stale());
    EXPECT_EQ(session.resultsText(), "简易计算器\n算式 = 1/0\n结果 = 错误的表达式，请查证后输入！\n");
    EXPECT_NE(session.resultsHtml().find("<td>结果</td><td>错误的表达式，请查证后输入！</td>"),
              std::string::npos);
    ASSERT_EQ(kept.size(), 1u);

    view.setRowText(1, "3+3"); // the message goes, the old result is still not this one's
    EXPECT_EQ(session.resultsText(), "简易计算器\n算式 = 3+3\n结果 = \n");
    EXPECT_TRUE(stale());
    session.compute();
    EXPECT_FALSE(stale());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].typed, (std::vector<std::string>{"3+3", ""}));
    EXPECT_EQ(kept[1].results, (std::vector<std::string>{"3+3", "6"}));

    // Put back from the history, the expression comes alone, also from a case kept with its old
    // result beside it.
    session.typeRows({"2+2", "4"});
    EXPECT_EQ(view.rows().at(1).text, "2+2");
    EXPECT_EQ(view.rows().at(2).text, "");
    EXPECT_FALSE(stale());

    view.setRowText(2, "99"); // typed into the result row: no result of the expression
    EXPECT_TRUE(stale());
    session.clear();
    EXPECT_FALSE(stale());
    EXPECT_EQ(session.resultsText(), "简易计算器\n算式 = \n结果 = \n");
}

} // namespace
