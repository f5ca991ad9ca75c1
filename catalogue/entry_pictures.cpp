// The pictures of the entries that came without a figure: the reference sheets (their frame is 0,
// but for one) and three calculators, whose figure panel stayed empty beside their notes. Each
// kind of sheet has a picture of its own now, drawn with the calculators' figures
// (tools/figures/make_figures.py).
#include "catalogue/catalogue_data.h"

namespace catalogue {

namespace {

constexpr int kConversions = 49, kColourCode = 50, kElectricalUnits = 51, kCalculator = 52, kSections = 53,
              kWires = 54, kPowers = 55, kLogarithms = 56;

constexpr struct {
    std::string_view entry;
    int picture;
} kPictures[] = {
    {"长度", kConversions},
    {"质量", kConversions},
    {"压力", kConversions},
    {"密度", kConversions},
    {"功率", kConversions},
    {"面积", kConversions},
    {"体积", kConversions},
    {"速度", kConversions},
    {"力", kConversions},
    {"传热系数", kConversions},
    {"热导率换算", kConversions},
    {"比容热换算", kConversions},
    {"热功换算", kConversions},
    {"渗透率换算", kConversions},
    {"油气产量换算", kConversions},
    {"气油比换算", kConversions},
    {"常用金属材料比重", kConversions},
    {"色环电阻识别", kColourCode},
    {"电压", kElectricalUnits},
    {"电流", kElectricalUnits},
    {"电阻", kElectricalUnits},
    {"电功率", kElectricalUnits},
    {"简易计算器", kCalculator},
    {"常用金属型材重量计算", kSections},
    {"铜芯导线安全载流量", kWires},
    {"铝芯导线安全载流量", kWires},
    {"数的多次方和多次方根", kPowers},
    {"以N为底的对数", kLogarithms},
    {"以e为底的对数", kLogarithms},
};

} // namespace

int pictureWithoutFrame(std::string_view nodeText) {
    for (const auto& p : kPictures)
        if (p.entry == nodeText)
            return p.picture;
    return 0;
}

} // namespace catalogue
