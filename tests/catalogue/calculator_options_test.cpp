#include "base/settings_file.h"
#include "catalogue/calculator_options.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

// The calculator window's options live in the program's settings file beside the search window's,
// each keeping the other's.
TEST(Options, TheCalculatorsBesideTheSearchWindows) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/config/qiaojiang/qiaojiang.conf";
    catalogue::CalculatorOptions calculator(file);
    EXPECT_FALSE(calculator.units());
    EXPECT_EQ(calculator.lengthUnit(), "");
    calculator.setUnits(true);
    calculator.setLengthUnit("in");
    base::writeSetting(file, "search/smartMatching", true);
    catalogue::CalculatorOptions again(file);
    EXPECT_TRUE(again.units());
    EXPECT_EQ(again.lengthUnit(), "in");
    again.setUnits(false);
    EXPECT_TRUE(base::readSetting(file, "search/smartMatching", false).toBool());
    EXPECT_FALSE(catalogue::CalculatorOptions(file).units());
    EXPECT_EQ(catalogue::CalculatorOptions(file).lengthUnit(), "in");
    struct stat st;
    ASSERT_EQ(stat((d.path().toStdString() + "/config/qiaojiang").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // With no file, the choice lasts the run.
    catalogue::CalculatorOptions nowhere(std::nullopt);
    nowhere.setUnits(true);
    EXPECT_TRUE(nowhere.units());
}

// Each value written is the one read next, also when writes follow one another within the same
// millisecond and each file is as long as the last (QSettings keeps a file it has read while its
// size and time stay the same).
TEST(Options, EachWriteIsReadBackAtOnce) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/qiaojiang/qiaojiang.conf";
    for (int i = 0; i < 200; ++i) {
        const QString unit = i % 2 ? QStringLiteral("in") : QStringLiteral("mm");
        base::writeSetting(file, "calculator/lengthUnit", unit);
        ASSERT_EQ(base::readSetting(file, "calculator/lengthUnit", QString()).toString(), unit)
            << "write " << i;
    }
}

// A settings file far larger than any the program writes (QSettings would read it whole) is
// neither read nor replaced.
TEST(Options, AFileFarTooLargeIsLeftAlone) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/qiaojiang.conf";
    std::string text = "[calculator]\nunits=true\n";
    while (text.size() <= 2 * 1024 * 1024)
        text += ";" + std::string(1000, 'x') + "\n";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    EXPECT_FALSE(catalogue::CalculatorOptions(file).units());
    base::writeSetting(file, "calculator/lengthUnit", QStringLiteral("in"));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), text.size());
}

} // namespace
