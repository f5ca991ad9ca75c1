// Runs the built qiaojiang-cli as a script would.
#include "support/locked_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct CliRun {
    std::string out;
    std::string err;
    int code = -1;
};

std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return s;
}

// Standard output goes to a pipe, or to `stdoutFile` when one is named; standard input comes from
// `stdinFile` when one is named.
CliRun run(std::vector<std::string> args, const char* stdoutFile = nullptr, const char* stdinFile = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdoutFile)
        posix_spawn_file_actions_addopen(&fa, 1, stdoutFile, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    if (stdinFile)
        posix_spawn_file_actions_addopen(&fa, 0, stdinFile, O_RDONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    CliRun r;
    r.out = drain(out[0]); // outputs here are small enough not to fill the other pipe
    r.err = drain(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

CliRun cli(std::vector<std::string> args, const char* stdoutFile = nullptr) {
    args.insert(args.begin(), QJ_CLI_PATH);
    return run(std::move(args), stdoutFile);
}

// The CLI with `input` on its standard input.
CliRun cliReading(std::vector<std::string> args, const std::string& input) {
    char path[] = "/tmp/qiaojiang-cli-input-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    args.insert(args.begin(), QJ_CLI_PATH);
    CliRun r = run(std::move(args), nullptr, path);
    unlink(path);
    return r;
}

// A scratch folder of its own under /tmp, removed with what is in it.
struct Scratch {
    std::string root;
    Scratch() {
        char folder[] = "/tmp/qiaojiang-cli-XXXXXX";
        root = mkdtemp(folder);
    }
    ~Scratch() { std::filesystem::remove_all(root); }
    void touch(const std::string& name) const {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        std::fclose(std::fopen((root + "/" + name).c_str(), "w"));
    }
};

TEST(Cli, CalcPrintsEveryRow) {
    CliRun r = cli({"calc", "长方形", "a=3", "b=4"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "经计算 F=\t12.\n经计算 a=\t3.\n经计算 b=\t4.\n经计算 d=\t5.\n");
    EXPECT_EQ(r.err, "");
}

// Below 0.001 a value keeps six significant digits: never 0, never the typed value cut short.
TEST(Cli, CalcWritesSmallValuesWithTheirDigits) {
    EXPECT_EQ(cli({"calc", "简易计算器", "1/7000000"}).out,
              "请输入算式\t1/7000000\n计算结果是\t1.42857E-07\n");
    EXPECT_EQ(cli({"calc", "电容串联", "a=0.0000022", "b=0.0000011"}).out,
              "经计算 a=\t2.2E-06\n经计算 b=\t1.1E-06\n经计算 S=\t3.3E-06\n");
}

// The names the expression calculator knows beyond the standard functions; ans is 0 in a run of
// its own.
TEST(Cli, CalcKnowsPiEAnsAndDegrees) {
    const std::pair<const char*, const char*> cases[] = {{"pi*2", "6.28319"},
                                                         {"e", "2.71828"},
                                                         {"sind(30)+cosd(90)", "0.5"},
                                                         {"atand(1)", "45"},
                                                         {"ans+1", "1"}};
    for (auto [expression, shown] : cases)
        EXPECT_EQ(cli({"calc", "简易计算器", expression}).out,
                  std::string("请输入算式\t") + expression + "\n计算结果是\t" + shown + "\n");
    CliRun refused = cli({"calc", "简易计算器", "asind(2)"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "     错误的表达式，请查证后输入！\n");
}

// The resonance frequency of L and C, and the angle of a sine value.
TEST(Cli, CalcResonanceAndAngleOfAValue) {
    CliRun resonance = cli({"calc", "谐振频率", "L=1", "C=10"});
    EXPECT_EQ(resonance.code, 0);
    EXPECT_EQ(resonance.out, "经计算 F=\t50.329207\n经计算 L=\t1.\n经计算 C=\t10.\n经计算 R=\t316.227766\n");
    CliRun angle = cli({"calc", "正弦", "值=0.6"});
    EXPECT_EQ(angle.code, 0);
    EXPECT_EQ(angle.out, "经计算 度=\t36.\n经计算 分=\t52.\n经计算 秒=\t11.631525\n经计算 值=\t0.6\n");
    EXPECT_EQ(cli({"calc", "余弦", "值=1.5"}).code, 1);
}

// Output that cannot be written (a full disk) is a failure, said on stderr, never a success.
TEST(Cli, OutputThatCannotBeWrittenFails) {
    const std::vector<std::vector<std::string>> commands = {
        {"tree"}, {"calc", "长方形", "a=3", "b=4"}, {"notes", "正多边形"}, {"--version"}, {"--help"}};
    for (const auto& command : commands) {
        CliRun r = cli(command, "/dev/full");
        EXPECT_EQ(r.code, 1) << command[0];
        EXPECT_NE(r.err.find("the output could not be written"), std::string::npos)
            << command[0] << ": " << r.err;
    }
}

TEST(Cli, CalcFailurePrintsTheMessageOnStderr) {
    CliRun r = cli({"calc", "长方形", "a=5", "d=3"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "请输入_F\t\n请输入_a\t5\n请输入_b\t\n请输入_d\t3\n");
    EXPECT_EQ(r.err,
              "     已知条件错误，请查证后输入！\n"
              "可求解的已知条件(其余各项留空)：(F,a) (F,b) (a,b) (a,d) (b,d)。组合无误时，请查证各数值。\n");
}

TEST(Cli, UsageErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"calc"},
                                               {"calc", "没有这个"},
                                               {"calc", "长方形", "x=1"},
                                               {"calc", "长方形", "a"},
                                               {"notes"},
                                               {"frobnicate"},
                                               {"tree", "extra"},
                                               {"calc", "简易计算器", "1", "2"},
                                               {"find", "", "/nonexistent/folder"},
                                               {"find", "--index", "", "/nonexistent/folder"}}) {
        CliRun r = cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST(Cli, TreeAndNotes) {
    CliRun tree = cli({"tree"});
    EXPECT_EQ(tree.code, 0);
    EXPECT_EQ(std::count(tree.out.begin(), tree.out.end(), '\n'), 96);
    EXPECT_EQ(tree.out.rfind("单位换算\n  通用单位换算\n    长度\n", 0), 0u);
    EXPECT_NE(tree.out.find("\n    谐振频率\n"), std::string::npos);

    CliRun notes = cli({"notes", "正多边形"});
    EXPECT_EQ(notes.code, 0);
    EXPECT_EQ(notes.out, "正多边形的计算:\n面积(F)=(S*K/2)*n\n边长(S)=D*Sin(180/n)\n"
                         "式中:n为等分数(大于等于3的正整数).\n已知条件必须是(S和n)或(R和n)!\n");
    EXPECT_EQ(cli({"notes", "常用计算"}).out, "");
    EXPECT_EQ(
        cli({"notes", "长度"}).out.rfind("1公里=0.6214英里(mile)=0.5396海里=1000米(m)=2市里\n1海里=", 0), 0u);
}

// find through the built program: paths on stdout in order, the summary on stderr; --smart
// matches pinyin and keywords, and without it the plain rule holds.
TEST(Cli, FindPlainAndSmart) {
    char folder[] = "/tmp/qiaojiang-find-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    const char* names[] = {"/电路图.pdf", "/电机 说明书.pdf", "/abc.txt", "/格力.pdf", "/海尔.pdf"};
    for (const char* name : names) {
        FILE* f = std::fopen((root + name).c_str(), "w");
        std::fclose(f);
    }
    CliRun plain = cli({"find", "dl", root});
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, "共找到  0 个文件匹配 \"*dl*.*\"\n");
    EXPECT_EQ(cli({"find", "--smart", "dl", root}).out, root + "/电路图.pdf\n");
    EXPECT_EQ(cli({"find", "--smart", "sms dj", root}).out, root + "/电机 说明书.pdf\n");
    EXPECT_EQ(cli({"find", "ABC", root}).out, root + "/abc.txt\n");
    // Readings of modern usage only: 格 is ge, its hé is found only in old books.
    EXPECT_EQ(cli({"find", "--smart", "he", root}).out, root + "/海尔.pdf\n");
    for (const char* name : names)
        unlink((root + name).c_str());
    rmdir(folder);
}

// find finds all that find(1) finds when descriptors are scarce (ulimit -n 24), names each folder
// it could not read on stderr and then exits 1, after printing what it found.
TEST(Cli, FindUnderPressureAndUnreadableFolders) {
    char folder[] = "/tmp/qiaojiang-find-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    chmod(folder, 0755);
    std::size_t files = 0;
    for (int top = 0; top < 12; ++top) {
        const std::string t = root + "/t" + std::to_string(top);
        mkdir(t.c_str(), 0755);
        for (int sub = 0; sub < 10; ++sub) {
            const std::string s = t + "/s" + std::to_string(sub);
            mkdir(s.c_str(), 0755);
            for (int f = 0; f < 12; ++f, ++files)
                std::fclose(std::fopen((s + "/hit" + std::to_string(f)).c_str(), "w"));
        }
    }
    CliRun scarce =
        run({"/bin/sh", "-c", "ulimit -n 24 && exec \"$0\" \"$@\"", QJ_CLI_PATH, "find", "hit", root});
    EXPECT_EQ(scarce.code, 0) << scarce.err;
    EXPECT_EQ(std::count(scarce.out.begin(), scarce.out.end(), '\n'), 1440);

    // Folder t3 shut to the user who searches (as root: another user searches), and one whose
    // name would clear a terminal that showed it as it is.
    const std::string locked = root + "/t3", clearing = root + "/\x1b[2J\x1b[Hshut";
    mkdir(clearing.c_str(), 0700);
    auto removeTree = [&] {
        chmod(locked.c_str(), 0755);
        rmdir(clearing.c_str());
        for (int top = 0; top < 12; ++top) {
            const std::string t = root + "/t" + std::to_string(top);
            for (int sub = 0; sub < 10; ++sub) {
                const std::string s = t + "/s" + std::to_string(sub);
                for (int f = 0; f < 12; ++f)
                    unlink((s + "/hit" + std::to_string(f)).c_str());
                rmdir(s.c_str());
            }
            rmdir(t.c_str());
        }
        rmdir(folder);
    };
    chmod(locked.c_str(), 0700);
    std::vector<std::string> asUser = {QJ_CLI_PATH, "find", "hit0", root};
    if (geteuid() == 0)
        asUser.insert(asUser.begin(),
                      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    else
        chmod(locked.c_str(), 0), chmod(clearing.c_str(), 0);
    if (geteuid() == 0 && run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               QJ_CLI_PATH, "--version"})
                                  .code != 0) {
        removeTree();
        GTEST_SKIP() << "another user cannot run the built program from here";
    }
    CliRun shut = run(asUser);
    EXPECT_EQ(shut.code, 1);
    EXPECT_EQ(std::count(shut.out.begin(), shut.out.end(), '\n'), 110) << "every other folder is searched";
    EXPECT_NE(shut.err.find("qiaojiang-cli: cannot read " + locked + ": Permission denied\n"),
              std::string::npos)
        << shut.err;
    EXPECT_NE(shut.err.find("qiaojiang-cli: cannot read " + root + "/␛[2J␛[Hshut: Permission denied\n"),
              std::string::npos)
        << "control characters are shown as their pictures: " << shut.err;
    EXPECT_EQ(shut.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(shut.err.begin(), shut.err.end(), '\n'), 3);
    EXPECT_TRUE(shut.err.ends_with("\n共找到  110 个文件匹配 \"*hit0*.*\"\n")) << shut.err;
    removeTree();
}

// The kept cases, newest first, all or one entry's; calc keeps none.
TEST(Cli, History) {
    char folder[] = "/tmp/qiaojiang-data-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    mkdir((root + "/qiaojiang").c_str(), 0700);
    FILE* f = std::fopen((root + "/qiaojiang/history").c_str(), "w");
    std::fputs(
        "{\"time\":\"2026-12-18T10:00:00+08:00\",\"entry\":\"长方形\",\"names\":[\"F\",\"a\",\"b\",\"d\"],"
        "\"typed\":[\"\",\"3\",\"4\",\"\"],\"results\":[\"12.\",\"3.\",\"4.\",\"5.\"]}\n"
        "not a case\n"
        "{\"time\":\"2026-12-18T11:00:00+08:00\",\"entry\":\"简易计算器\",\"names\":[\"算式\",\"结果\"],"
        "\"typed\":[\"1+1\",\"\"],\"results\":[\"1+1\",\"2\"]}\n",
        f);
    std::fclose(f);
    // Kept where earlier versions kept it (XDG data home): brought over to the state home.
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    CliRun all = cli({"history"});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.out, "2026-12-18T11:00:00+08:00\t简易计算器\t算式=1+1\t算式=1+1 结果=2\n"
                       "2026-12-18T10:00:00+08:00\t长方形\ta=3 b=4\tF=12. a=3. b=4. d=5.\n");
    EXPECT_NE(access((root + "/qiaojiang/history").c_str(), F_OK), 0) << "gone from the old place";
    EXPECT_EQ(access((root + "/state/qiaojiang/history").c_str(), F_OK), 0) << "in the new one";
    EXPECT_EQ(cli({"history", "长方形"}).out,
              "2026-12-18T10:00:00+08:00\t长方形\ta=3 b=4\tF=12. a=3. b=4. d=5.\n");
    EXPECT_EQ(cli({"history", "没有这个"}).code, 2);
    EXPECT_EQ(cli({"history", "--json", "cfx"}).out,
              "[{\"entry\":\"长方形\",\"names\":[\"F\",\"a\",\"b\",\"d\"],\"results\":[\"12.\",\"3.\",\"4.\","
              "\"5.\"],"
              "\"time\":\"2026-12-18T10:00:00+08:00\",\"typed\":[\"\",\"3\",\"4\",\"\"]}]\n");
    cli({"calc", "长方形", "a=3", "b=4"});
    EXPECT_EQ(cli({"history"}).out, all.out) << "calc keeps nothing";
    // A history in the old place again (an older version ran meanwhile) does not replace the one
    // kept now.
    FILE* old = std::fopen((root + "/qiaojiang/history").c_str(), "w");
    std::fclose(old);
    EXPECT_EQ(cli({"history"}).out, all.out);
    // A case kept with units says in which length unit.
    f = std::fopen((root + "/state/qiaojiang/history").c_str(), "a");
    std::fputs(
        "{\"time\":\"2026-12-18T12:00:00+08:00\",\"entry\":\"正方形\",\"names\":[\"F\",\"a\",\"d\"],"
        "\"typed\":[\"\",\"2in\",\"\"],\"results\":[\"4 in²\",\"2 in\",\"2.828 in\"],\"units\":\"in\"}\n",
        f);
    std::fclose(f);
    const std::string kept = cli({"history", "--json", "正方形"}).out;
    EXPECT_NE(kept.find("\"units\":\"in\""), std::string::npos) << kept;
    EXPECT_EQ(cli({"history", "--json", "长方形"}).out.find("units"), std::string::npos);
    EXPECT_EQ(cli({"history", "正方形"}).out,
              "2026-12-18T12:00:00+08:00\t正方形\ta=2in\tF=4 in² a=2 in d=2.828 in\n");
    // Where the new place cannot be made (a file stands where its folder would), the cases kept
    // in the old one are still shown.
    setenv("XDG_STATE_HOME", (root + "/qiaojiang/history").c_str(), 1);
    mkdir((root + "/old").c_str(), 0700);
    mkdir((root + "/old/qiaojiang").c_str(), 0700);
    std::filesystem::copy_file(root + "/state/qiaojiang/history", root + "/old/qiaojiang/history");
    setenv("XDG_DATA_HOME", (root + "/old").c_str(), 1);
    EXPECT_EQ(cli({"history", "正方形"}).out,
              "2026-12-18T12:00:00+08:00\t正方形\ta=2in\tF=4 in² a=2 in d=2.828 in\n");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(root);
}

// Help and version on stdout, exit 0; the version is the project's one.
TEST(Cli, HelpAndVersion) {
    CliRun help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: qiaojiang-cli calc", 0), 0u);
    EXPECT_NE(help.out.find("qiaojiang-cli move FILE NEWPATH"), std::string::npos);
    EXPECT_EQ(help.err, "");
    CliRun version = cli({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("qiaojiang-cli ") + QJ_VERSION + "\n");
    CliRun program = run({QJ_PROGRAM_PATH, "--version"});
    EXPECT_EQ(program.code, 0);
    EXPECT_EQ(program.out, std::string("qiaojiang ") + QJ_VERSION + "\n");
}

// The search window's move from the command line: nothing printed when moved, one line saying
// why when refused, the source untouched.
TEST(Cli, MoveMovesOrSaysWhy) {
    char folder[] = "/tmp/qiaojiang-cli-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    auto write = [](const std::string& path, const char* text) {
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    write(root + "/a.txt", "a");
    write(root + "/b.txt", "b");
    CliRun moved = cli({"move", root + "/a.txt", root + "/c.txt"});
    EXPECT_EQ(moved.code, 0);
    EXPECT_EQ(moved.out + moved.err, "");
    EXPECT_EQ(access((root + "/c.txt").c_str(), F_OK), 0);
    EXPECT_NE(access((root + "/a.txt").c_str(), F_OK), 0);

    CliRun taken = cli({"move", root + "/c.txt", root + "/b.txt"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_EQ(taken.err, "qiaojiang-cli: " + root + "/c.txt: the destination is taken\n");
    EXPECT_EQ(access((root + "/c.txt").c_str(), F_OK), 0);
    CliRun folderMove = cli({"move", root, root + "-2"});
    EXPECT_EQ(folderMove.code, 1);
    EXPECT_NE(folderMove.err.find("not a regular file"), std::string::npos);
    EXPECT_EQ(cli({"move", root + "/c.txt"}).code, 2);
    // The system's reason follows the program's words.
    CliRun missing = cli({"move", root + "/none.txt", root + "/d.txt"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "qiaojiang-cli: " + root +
                               "/none.txt: the file is no longer there: No such file or directory\n");
    CliRun noFolder = cli({"move", root + "/c.txt", root + "/no/such/d.txt"});
    EXPECT_EQ(noFolder.err, "qiaojiang-cli: " + root +
                                "/c.txt: the file system refused the move: No such file or directory\n");
    for (const char* name : {"/b.txt", "/c.txt"})
        unlink((root + name).c_str());
    rmdir(folder);
}

// Paths are bytes: -0 ends each with a NUL, so that a name with a line break in it reads as one.
TEST(Cli, FindPrintsNulSeparatedPaths) {
    Scratch d;
    d.touch("keep.doc\nold-draft");
    d.touch("old-notes.txt");
    CliRun lines = cli({"find", "old", d.root});
    EXPECT_EQ(lines.out, d.root + "/keep.doc\nold-draft\n" + d.root + "/old-notes.txt\n");
    CliRun nul = cli({"find", "-0", "old", d.root});
    EXPECT_EQ(nul.out, d.root + "/keep.doc\nold-draft" + std::string(1, '\0') + d.root + "/old-notes.txt" +
                           std::string(1, '\0'));
    EXPECT_EQ(cli({"find", "old", d.root, "--print0"}).out, nul.out);
    // Through xargs -0, each name arrives whole.
    CliRun round =
        run({"/bin/sh", "-c", "\"$0\" find -0 old \"$1\" | xargs -0 -n1 printf '[%s]'", QJ_CLI_PATH, d.root});
    EXPECT_EQ(round.out, "[" + d.root + "/keep.doc\nold-draft][" + d.root + "/old-notes.txt]");
}

// Options anywhere, -- ends them, help and version everywhere, help for each command.
TEST(Cli, OptionsAnywhereAndHelpForEachCommand) {
    Scratch d;
    d.touch("电路图.pdf");
    d.touch("-dash.txt");
    EXPECT_EQ(cli({"find", "dlt", d.root, "--smart"}).out, d.root + "/电路图.pdf\n");
    EXPECT_EQ(cli({"find", "--smart", "dlt", d.root}).out, d.root + "/电路图.pdf\n");
    EXPECT_EQ(cli({"find", "--", "-dash", d.root}).out, d.root + "/-dash.txt\n");
    CliRun unknown = cli({"find", "-dash", d.root});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.rfind("qiaojiang-cli: unknown option \"-dash\"\nusage: qiaojiang-cli find", 0), 0u);
    for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>>{
             {"find", "--help"}, {"find", "-h"}, {"help", "find"}, {"find", "x", "-h"}}) {
        CliRun help = cli(asked);
        EXPECT_EQ(help.code, 0) << asked[1];
        EXPECT_EQ(help.out.rfind(
                      "usage: qiaojiang-cli find [--smart] [-0] [--all] [--index] [--long] [--type TYPE] "
                      "[--exclude NAME|PATH ...] TEXT [FOLDER]\n",
                      0),
                  0u)
            << help.out;
        EXPECT_NE(help.out.find("-0, --print0"), std::string::npos);
    }
    for (const char* v : {"-V", "--version"}) {
        EXPECT_EQ(cli({v}).out, std::string("qiaojiang-cli ") + QJ_VERSION + "\n");
        EXPECT_EQ(cli({"tree", v}).out, std::string("qiaojiang-cli ") + QJ_VERSION + "\n");
    }
    CliRun all = cli({"-h"});
    EXPECT_EQ(all.code, 0);
    for (const char* command :
         {"calc", "notes", "tree", "find", "index", "move", "history", "programs", "help"})
        EXPECT_NE(all.out.find(std::string("qiaojiang-cli ") + command + " "), std::string::npos) << command;
    EXPECT_EQ(all.out.find("complete"), std::string::npos) << "the completions' own command is not listed";
    // A minus before a number is an operand: an expression, a negative row value.
    EXPECT_EQ(cli({"calc", "简易计算器", "-3+2"}).out, "请输入算式\t-3+2\n计算结果是\t-1\n");
    EXPECT_EQ(cli({"help", "nothing"}).code, 2);
}

// The window's cap stays the default and is said when it cuts; --all lists every match.
TEST(Cli, FindAllAndACutThatIsSaid) {
    Scratch d;
    for (int folder = 0; folder < 40; ++folder)
        for (int f = 0; f < 100; ++f)
            d.touch("f" + std::to_string(folder) + "/hit" + std::to_string(f));
    CliRun capped = cli({"find", "hit", d.root});
    EXPECT_EQ(capped.code, 0);
    EXPECT_EQ(std::count(capped.out.begin(), capped.out.end(), '\n'), 3001);
    EXPECT_EQ(capped.err,
              "共找到  3001 个文件匹配 \"*hit*.*\"\nqiaojiang-cli: the list stops at 3001 matches, as "
              "the search window's does; --all lists every one\n");
    CliRun all = cli({"find", "--all", "hit", d.root});
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 4000);
    EXPECT_EQ(all.err, "共找到  4000 个文件匹配 \"*hit*.*\"\n");
    EXPECT_EQ(all.out.substr(0, capped.out.size()), capped.out) << "the same order";
    // Output that cannot be written ends the walk at the first batch: nothing would see the rest
    // (a reader gone while SIGPIPE is ignored, a full disk).
    CliRun unwritten = cli({"find", "--all", "hit", d.root}, "/dev/full");
    EXPECT_EQ(unwritten.code, 1);
    EXPECT_NE(unwritten.err.find("the output could not be written"), std::string::npos) << unwritten.err;
    EXPECT_EQ(unwritten.err.find("共找到  4000 "), std::string::npos) << unwritten.err;
}

// --long puts the size in bytes and the time of last change before each path; --type narrows to
// one kind, by its caption or its English word; --exclude leaves out folders by name anywhere
// (any ASCII case) or by path.
TEST(Cli, FindLongTypeAndExclude) {
    Scratch d;
    auto file = [&](const std::string& name, std::size_t bytes, time_t modified) {
        d.touch(name);
        std::FILE* f = std::fopen((d.root + "/" + name).c_str(), "w");
        std::fwrite(std::string(bytes, 'x').data(), 1, bytes, f);
        std::fclose(f);
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        utimensat(AT_FDCWD, (d.root + "/" + name).c_str(), times, 0);
    };
    file("a/轴承座.DWG", 4321, 1'623'745'800);
    file("a/轴承座.pdf", 17, 946'684'800);
    file("a/node_modules/轴承座.dxf", 1, 946'684'800);
    file("b/NODE_MODULES/轴承座.step", 1, 946'684'800);
    file("c/keep/轴承座.stp", 1, 946'684'800);
    setenv("TZ", "CST-8", 1); // China time, for the program started below
    CliRun longForm = cli({"find", "--long", "轴承座", d.root});
    EXPECT_EQ(longForm.code, 0);
    EXPECT_EQ(longForm.out.substr(0, longForm.out.find('\n', longForm.out.find('\n') + 1) + 1),
              "4321\t2021-06-15 16:30\t" + d.root + "/a/轴承座.DWG\n17\t2000-01-01 08:00\t" + d.root +
                  "/a/轴承座.pdf\n");
    EXPECT_EQ(cli({"find", "-l0", "轴承座.pdf", d.root}).out,
              "17\t2000-01-01 08:00\t" + d.root + "/a/轴承座.pdf" + std::string(1, '\0'));
    unsetenv("TZ");
    const std::string drawings = d.root + "/a/轴承座.DWG\n" + d.root + "/a/node_modules/轴承座.dxf\n" +
                                 d.root + "/b/NODE_MODULES/轴承座.step\n" + d.root + "/c/keep/轴承座.stp\n";
    for (const char* type : {"图纸", "drawings", "--type=Drawings"}) {
        CliRun r = std::string(type).rfind("--", 0) == 0 ? cli({"find", type, "轴承座", d.root})
                                                         : cli({"find", "--type", type, "轴承座", d.root});
        EXPECT_EQ(r.out, drawings) << type;
        EXPECT_EQ(r.err, "共找到  4 个文件匹配 \"*轴承座*.*\"\n") << type;
    }
    EXPECT_EQ(cli({"find", "--type", "文档", "轴承座", d.root}).out, d.root + "/a/轴承座.pdf\n");
    CliRun unknown = cli({"find", "--type", "视频", "轴承座", d.root});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.rfind("qiaojiang-cli: unknown --type \"视频\"", 0), 0u) << unknown.err;
    EXPECT_EQ(cli({"find", "--type", "图纸", "--exclude", "node_modules", "--exclude=" + d.root + "/c/keep/",
                   "轴承座", d.root})
                  .out,
              d.root + "/a/轴承座.DWG\n");
    EXPECT_EQ(cli({"find", "--exclude"}).code, 2);
    // From the index, the same: the kind counted towards the cut, the folders left out, and the
    // sizes and times read for what it names.
    Scratch cache;
    setenv("TZ", "CST-8", 1);
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--long", "轴承座"},
             {"--type", "图纸", "--exclude", "node_modules", "--exclude=" + d.root + "/c/keep/", "轴承座"},
             {"-l", "--type", "文档", "轴承"}}) {
        args.insert(args.begin(), "find");
        args.push_back(d.root);
        CliRun walked = cli(args);
        args.insert(args.begin() + 1, "--index");
        args.insert(args.begin(), {"/usr/bin/env", "XDG_CACHE_HOME=" + cache.root, QJ_CLI_PATH});
        CliRun indexed = run(args);
        EXPECT_EQ(indexed.out, walked.out) << args[4];
        EXPECT_EQ(indexed.err, walked.err) << args[4];
        EXPECT_EQ(indexed.code, 0) << args[4];
    }
    unsetenv("TZ");
}

// --json: the rows with letter, caption, text, number and whether given; a refusal as an object;
// notes, tree and history as documents.
TEST(Cli, JsonFaces) {
    CliRun solved = cli({"calc", "--json", "长方形", "a=3", "b=4"});
    EXPECT_EQ(solved.code, 0);
    EXPECT_EQ(solved.out, "{\"node\":\"长方形\",\"rows\":[{\"caption\":\"经计算 "
                          "F=\",\"given\":false,\"letter\":\"F\",\"number\":12,"
                          "\"text\":\"12.\"},{\"caption\":\"经计算 "
                          "a=\",\"given\":true,\"letter\":\"a\",\"number\":3,\"text\":\"3.\"},"
                          "{\"caption\":\"经计算 "
                          "b=\",\"given\":true,\"letter\":\"b\",\"number\":4,\"text\":\"4.\"},{\"caption\":"
                          "\"经计算 d=\",\"given\":false,\"letter\":\"d\",\"number\":5,\"text\":\"5.\"}]}\n");
    CliRun refused = cli({"calc", "长方形", "a=5", "d=3", "--json"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "");
    EXPECT_NE(refused.out.find("\"refusal\":{\"hint\":\"可求解的已知条件"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("\"message\":\"     已知条件错误，请查证后输入！\"}"), std::string::npos);
    EXPECT_NE(
        refused.out.find(
            "{\"caption\":\"请输入_b\",\"given\":false,\"letter\":\"b\",\"number\":null,\"text\":\"\"}"),
        std::string::npos);
    // A typed text is a number only as the rows read it: hexadecimal is none.
    for (const char* units : {"--json", "--units"}) {
        const std::string typed =
            cli({"calc", "--json", units, "长方形", "a=0x10", "b=-0X1p4", "d=2.5e1"}).out;
        EXPECT_NE(typed.find("\"letter\":\"a\",\"number\":null"), std::string::npos) << typed;
        EXPECT_NE(typed.find("\"letter\":\"b\",\"number\":null"), std::string::npos) << typed;
        EXPECT_NE(typed.find("\"letter\":\"d\",\"number\":25"), std::string::npos) << typed;
    }
    CliRun expression = cli({"calc", "--json", "简易计算器", "1/7000000"});
    EXPECT_NE(expression.out.find("\"letter\":\"结果\",\"number\":1.42857e-07,\"text\":\"1.42857E-07\""),
              std::string::npos)
        << expression.out;
    EXPECT_EQ(cli({"notes", "--json", "正多边形"}).out.rfind("{\"lines\":[\"", 0), 0u);
    const std::string tree = cli({"tree", "--json"}).out;
    EXPECT_EQ(tree.rfind("[{\"code\":null,\"depth\":0,\"kind\":\"category\",\"node\":\"单位换算\"}", 0), 0u);
    EXPECT_NE(
        tree.find(
            "{\"code\":\"CFX\",\"depth\":2,\"kind\":\"calculator\",\"letters\":[\"F\",\"a\",\"b\",\"d\"],"
            "\"node\":\"长方形\"}"),
        std::string::npos);
    EXPECT_NE(tree.find("\"kind\":\"sheet\",\"node\":\"长度\"}"), std::string::npos);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '{'), 96);
}

// A node by its pinyin, whole or by initials or a mix; a name that fits several says which.
TEST(Cli, NodesByTheirReadings) {
    const std::string rectangle = "经计算 F=\t12.\n经计算 a=\t3.\n经计算 b=\t4.\n经计算 d=\t5.\n";
    for (const char* name : {"changfangxing", "cfx", "ChangFX", "长fx"})
        EXPECT_EQ(cli({"calc", name, "a=3", "b=4"}).out, rectangle) << name;
    CliRun both = cli({"calc", "zfx", "a=3"});
    EXPECT_EQ(both.code, 2);
    EXPECT_EQ(both.err.rfind("qiaojiang-cli: \"zfx\" may name any of: 正方形 长方形\n", 0), 0u) << both.err;
    EXPECT_EQ(cli({"notes", "zhengduobianxing"}).out, cli({"notes", "正多边形"}).out);
    EXPECT_EQ(cli({"calc", "xyzzy"}).code, 2);
}

// calc -: one request a line, each answered in turn; the status is the worst of them.
TEST(Cli, BatchOfRequests) {
    CliRun r = cliReading({"calc", "-"}, "长方形 a=3 b=4\n\n简易计算器 (1 + 2) * 3\r\ncfx a=5 d=3\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "经计算 F=\t12.\n经计算 a=\t3.\n经计算 b=\t4.\n经计算 d=\t5.\n\n请输入算式\t(1 + 2) * "
                     "3\n计算结果是\t9\n\n"
                     "请输入_F\t\n请输入_a\t5\n请输入_b\t\n请输入_d\t3\n");
    EXPECT_EQ(r.err.rfind("     已知条件错误，请查证后输入！\n", 0), 0u);
    CliRun json = cliReading({"calc", "--json", "-"}, "长方形 a=3 b=4\nnothing a=1\n正方形 a=2\n");
    EXPECT_EQ(json.code, 2);
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);
    EXPECT_NE(json.out.find("\"node\":\"正方形\""), std::string::npos);
    EXPECT_NE(json.err.find("no catalogue node is named \"nothing\""), std::string::npos);
    // Thousands in one process.
    std::string many;
    for (int i = 1; i <= 2000; ++i)
        many += "正方形 a=" + std::to_string(i) + "\n";
    CliRun lots = cliReading({"calc", "--json", "-"}, many);
    EXPECT_EQ(lots.code, 0);
    EXPECT_EQ(std::count(lots.out.begin(), lots.out.end(), '\n'), 2000);
    EXPECT_NE(lots.out.find("\"number\":4000000,\"text\":\"4000000.\""), std::string::npos);
    // A request with a NUL in it is refused, never answered as the text before the NUL.
    CliRun nul =
        cliReading({"calc", "--json", "-"}, std::string("长方形 a=3") + '\0' + "7 b=4\n正方形 a=2\n");
    EXPECT_EQ(nul.code, 2);
    EXPECT_EQ(nul.out.find("长方形"), std::string::npos) << nul.out;
    EXPECT_NE(nul.out.find("\"node\":\"正方形\""), std::string::npos);
    EXPECT_NE(nul.err.find("NUL"), std::string::npos);
    // Standard input that cannot be read (here a folder) is no empty list of requests.
    CliRun unread = run({QJ_CLI_PATH, "calc", "-"}, nullptr, "/tmp");
    EXPECT_EQ(unread.code, 1);
    EXPECT_NE(unread.err.find("the requests could not be read: Is a directory"), std::string::npos)
        << unread.err;
}

// The bash completion offers the commands, the nodes and, after a node, its letters.
TEST(Cli, BashCompletion) {
    auto complete = [](const std::string& words) {
        const std::string script = "source \"$1\"; COMP_WORDS=(\"$2\" " + words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _qiaojiang_cli; printf '%s\\n' "
                                   "\"${COMPREPLY[@]}\"";
        return run({"/bin/bash", "-c", script, "bash", QJ_BASH_COMPLETION, QJ_CLI_PATH}).out;
    };
    EXPECT_EQ(complete("calc 长"), "长度\n长方形\n长方体\n");
    EXPECT_EQ(complete("calc 长方形 \"\""), "F=\na=\nb=\nd=\n");
    EXPECT_EQ(complete("ca"), "calc\n");
    EXPECT_EQ(complete("find --a"), "--all\n");
    EXPECT_EQ(complete("help m"), "move\n");
    EXPECT_EQ(complete("calc --length \"\""), "mm\ncm\nm\nin\nft\n");
    EXPECT_EQ(complete("calc --length i"), "in\n");
    EXPECT_EQ(complete("calc --length in 长方形 \"\""), "F=\na=\nb=\nd=\n") << "a value is no node";
    EXPECT_EQ(complete("calc --u"), "--units\n");
}

// Values with their units, as the window's box 单位 takes them; without --units as ever.
TEST(Cli, CalcWithUnits) {
    CliRun reactance = cli({"calc", "--units", "容抗", "F=50kHz", "C=100nF"});
    EXPECT_EQ(reactance.code, 0);
    EXPECT_EQ(reactance.out, "经计算 F=\t50 kHz\n经计算 R=\t31.831 Ω\n经计算 C=\t100 nF\n");
    EXPECT_EQ(cli({"calc", "--length", "mm", "长方形", "a=3in", "b=40mm"}).out,
              "经计算 F=\t3048 mm²\n经计算 a=\t76.2 mm\n经计算 b=\t40 mm\n经计算 d=\t86.0607 mm\n");
    EXPECT_EQ(cli({"calc", "长方形", "a=3", "b=4", "--length=in"}).out,
              "经计算 F=\t12 in²\n经计算 a=\t3 in\n经计算 b=\t4 in\n经计算 d=\t5 in\n");
    EXPECT_EQ(cli({"calc", "--units", "谐振频率", "L=15mH", "C=100n"}).out,
              "经计算 F=\t4.10936 kHz\n经计算 L=\t15 mH\n经计算 C=\t100 nF\n经计算 R=\t387.298 Ω\n");
    EXPECT_EQ(cli({"calc", "容抗", "F=50kHz", "C=100nF"}).out,
              "经计算 F=\t50.\n经计算 R=\t31.830985\n经计算 C=\t100.\n")
        << "without --units the text after a number is ignored";

    CliRun wrong = cli({"calc", "--units", "容抗", "F=50", "C=3in"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.out, "请输入_F (Hz)\t50\n请输入_R (Ω)\t\n请输入_C (µF)\t3in\n");
    EXPECT_EQ(wrong.err, "     已知条件错误，请查证后输入！\nC=3in: 此行的单位：pF nF µF mF F\n"
                         "可求解的已知条件(其余各项留空)：(F,R) (F,C) (R,C)。组合无误时，请查证各数值。\n");
    CliRun yard = cli({"calc", "--length", "yard", "正方形", "a=2"});
    EXPECT_EQ(yard.code, 2);
    EXPECT_EQ(yard.err.rfind("qiaojiang-cli: --length takes one of mm cm m in ft, not \"yard\"\n", 0), 0u)
        << yard.err;
    CliRun none = cli({"calc", "正方形", "a=2", "--length"});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err.rfind("qiaojiang-cli: --length needs a UNIT\n", 0), 0u) << none.err;

    const std::string json = cli({"calc", "--units", "--json", "容抗", "F=50kHz", "C=100nF"}).out;
    EXPECT_NE(json.find("\"number\":31.831,\"text\":\"31.831 Ω\",\"unit\":\"Ω\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"number\":50,\"text\":\"50 kHz\",\"unit\":\"kHz\""), std::string::npos) << json;
    const std::string refusedJson = cli({"calc", "--units", "--json", "容抗", "F=50", "C=3in"}).out;
    EXPECT_NE(refusedJson.find("\"refused\":\"此行的单位：pF nF µF mF F\""), std::string::npos)
        << refusedJson;
    EXPECT_NE(refusedJson.find("\"number\":50,\"text\":\"50\",\"unit\":null"), std::string::npos);
    EXPECT_EQ(cli({"calc", "--json", "容抗", "F=50", "C=1"}).out.find("unit"), std::string::npos);

    CliRun batch = cliReading({"calc", "--length", "cm", "-"}, "长方形 a=3in b=40mm\n容抗 F=50kHz C=100nF\n");
    EXPECT_EQ(batch.code, 0);
    EXPECT_EQ(batch.out,
              "经计算 F=\t30.48 cm²\n经计算 a=\t7.62 cm\n经计算 b=\t4 cm\n经计算 d=\t8.60607 cm\n\n"
              "经计算 F=\t50 kHz\n经计算 R=\t31.831 Ω\n经计算 C=\t100 nF\n");

    const std::string help = cli({"help", "calc"}).out;
    EXPECT_NE(help.find("[--units] [--length UNIT] NODE"), std::string::npos) << help;
    EXPECT_NE(help.find("    --length UNIT "), std::string::npos) << help;
    EXPECT_NE(cli({"complete", "options", "calc"}).out.find("--units\n--length\n"), std::string::npos);
    EXPECT_EQ(cli({"complete", "values", "calc", "length"}).out, "mm\ncm\nm\nin\nft\n");
    EXPECT_EQ(cli({"complete", "values", "calc", "json"}).out, "");
    EXPECT_EQ(cli({"complete", "values", "calc"}).code, 2);
}

} // namespace

namespace {

// The CLI with its index kept under `cache`.
CliRun cliWithCache(const std::string& cache, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "XDG_CACHE_HOME=" + cache, QJ_CLI_PATH});
    return run(std::move(args));
}

} // namespace

// find --index answers as find does on the trees the walk is tested on (order, hidden folders,
// links, names that are not UTF-8 or hold a line break, the 3001 cut), and again after files and
// folders are created, renamed and deleted; index builds once, then checks.
TEST(Cli, FindFromTheIndexAgreesWithFind) {
    Scratch d, cache;
    for (const char* name :
         {"b-hit.txt", "a-hit.txt", "sub/z/hit-deep.txt", "sub/hit.txt", "sub2/x-hit.doc", ".hidden/hit.txt",
          "ABC.TXT", "report.abc", "abc/inside.txt", "电路图.pdf", "keep.doc\nold-hit", "many/.keep"})
        d.touch(name);
    for (int i = 0; i < 3010; ++i)
        d.touch("many/m" + std::to_string(i) + ".dat");
    d.touch("\xce\xac\xd0\xde-hit.doc"); // GBK
    std::filesystem::create_directory_symlink(d.root + "/sub", d.root + "/link-to-sub");
    std::filesystem::create_symlink(d.root + "/a-hit.txt", d.root + "/link-hit.txt");

    CliRun built = cliWithCache(cache.root, {"index", d.root});
    EXPECT_EQ(built.code, 0) << built.err;
    EXPECT_EQ(built.out.rfind("3023 files in 6 folders, built, ", 0), 0u) << built.out;
    CliRun again = cliWithCache(cache.root, {"index", d.root});
    EXPECT_NE(again.out.find("checked"), std::string::npos) << again.out;
    EXPECT_EQ(again.code, 0) << again.err;

    const std::vector<std::vector<std::string>> searches = {
        {"hit"},  {"abc"}, {"ABC"},        {"a?c"}, {"-0", "hit"}, {"--smart", "dlt"},
        {"维修"}, {"m"},   {"--all", "m"}, {"zz"}};
    const auto compare = [&](const char* when) {
        for (std::vector<std::string> args : searches) {
            args.insert(args.begin(), "find");
            args.push_back(d.root);
            CliRun walked = cli(args);
            args.insert(args.begin() + 1, "--index");
            CliRun indexed = cliWithCache(cache.root, args);
            EXPECT_EQ(indexed.out, walked.out) << when << ": " << args[2];
            EXPECT_EQ(indexed.err, walked.err) << when << ": " << args[2];
            EXPECT_EQ(indexed.code, walked.code) << when << ": " << args[2];
        }
    };
    compare("as built");
    d.touch("sub/z/new-hit.txt");
    std::filesystem::rename(d.root + "/sub2", d.root + "/sub3");
    std::filesystem::remove(d.root + "/b-hit.txt");
    std::filesystem::remove_all(d.root + "/abc");
    std::filesystem::rename(d.root + "/.hidden", d.root + "/shown");
    compare("after changes");
    // A folder named from the working folder: the same relative paths, and its index is kept.
    for (const char* folder : {".", "sub/", "./sub/../many"}) {
        CliRun walked =
            run({"/usr/bin/env", "-C", d.root, QJ_CLI_PATH, "find", "--all", "-0", "hit", folder});
        CliRun indexed = run({"/usr/bin/env", "-C", d.root, "XDG_CACHE_HOME=" + cache.root, QJ_CLI_PATH,
                              "find", "--index", "--all", "-0", "hit", folder});
        EXPECT_EQ(indexed.out, walked.out) << folder;
        EXPECT_EQ(indexed.code, walked.code) << folder << indexed.err;
        CliRun kept =
            run({"/usr/bin/env", "-C", d.root, "XDG_CACHE_HOME=" + cache.root, QJ_CLI_PATH, "index", folder});
        EXPECT_EQ(kept.code, 0) << folder << kept.err;
        EXPECT_NE(kept.out.find("checked"), std::string::npos) << folder << kept.out;
    }
    EXPECT_EQ(cliWithCache(cache.root, {"find", "--index", "x", d.root + "/none"}).code, 2);
    EXPECT_EQ(cliWithCache(cache.root, {"index", d.root + "/none"}).code, 2);
    EXPECT_EQ(cliWithCache(cache.root, {"index"}).code, 2);
}

// programs lists what the window's 打开程序 registered and forgets one, named in any case: exit 1
// when there is none to forget or it cannot go, 2 for a text that is no extension.
TEST(Cli, ProgramsListsAndRemovesRegistrations) {
    Scratch config;
    const std::string store = config.root + "/qiaojiang/打开程序";
    std::filesystem::create_directories(store);
    const std::pair<const char*, const char*> files[] = {{"pdf.txt", "\xEF\xBB\xBF/usr/bin/evince\r\n"},
                                                         {"DWG.txt", "/opt/看图/viewer\r\n"},
                                                         {"MRLJ.txt", "/srv/docs\r\n"},
                                                         {"notes", "/usr/bin/other\n"}};
    for (const auto& [name, bytes] : files) {
        FILE* f = std::fopen((store + "/" + name).c_str(), "w");
        std::fputs(bytes, f);
        std::fclose(f);
    }
    const auto withStore = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "XDG_CONFIG_HOME=" + config.root, QJ_CLI_PATH});
        return run(std::move(args));
    };
    CliRun listed = withStore({"programs"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "DWG\t/opt/看图/viewer\npdf\t/usr/bin/evince\n");
    // The bash completion offers the registered extensions after --remove.
    const std::string script = "source \"$1\"; COMP_WORDS=(\"$2\" programs --remove \"\"); COMP_CWORD=3; "
                               "_qiaojiang_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    EXPECT_EQ(run({"/usr/bin/env", "XDG_CONFIG_HOME=" + config.root, "/bin/bash", "-c", script, "bash",
                   QJ_BASH_COMPLETION, QJ_CLI_PATH})
                  .out,
              "DWG\npdf\n");

    EXPECT_EQ(withStore({"programs", "--remove", "pdf", "--remove", "../x"}).code, 2);
    EXPECT_EQ(withStore({"programs"}).out, listed.out) << "a mistyped EXT removes nothing";
    CliRun removed = withStore({"programs", "--remove", ".PDF"});
    EXPECT_EQ(removed.code, 0);
    EXPECT_EQ(removed.out + removed.err, "");
    EXPECT_EQ(withStore({"programs"}).out, "DWG\t/opt/看图/viewer\n");
    CliRun again = withStore({"programs", "--remove=pdf"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, "qiaojiang-cli: no program is registered for .pdf\n");
    for (const char* unusable : {"mrlj", "../DWG", ""})
        EXPECT_EQ(withStore({"programs", "--remove", unusable}).code, 2) << unusable;
    EXPECT_EQ(withStore({"programs", "DWG"}).code, 2);
    EXPECT_EQ(access((store + "/DWG.txt").c_str(), F_OK), 0);
    EXPECT_EQ(access((store + "/MRLJ.txt").c_str(), F_OK), 0);
    {
        testing_files::LockedFolder locked(store);
        if (locked.held()) {
            CliRun refused = withStore({"programs", "--remove", "dwg"});
            EXPECT_EQ(refused.code, 1);
            EXPECT_EQ(
                refused.err.rfind("qiaojiang-cli: the registration of .dwg could not be removed from ", 0),
                0u)
                << refused.err;
        }
    }
    EXPECT_EQ(withStore({"programs"}).out, "DWG\t/opt/看图/viewer\n");
    CliRun help = cli({"help", "programs"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: qiaojiang-cli programs [--remove EXT ...]\n", 0), 0u) << help.out;
}
