#include "base/settings_file.h"
#include "catalogue/calculator_options.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
