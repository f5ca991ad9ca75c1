// Solve cases of the workshop calculators: radii and angles from measurements, and the geometry
// of spur gears, internal gears and racks.
#include "engine/case_table.h"

namespace engine {

namespace {

namespace clnyh { // 测量内圆弧
enum { R = 1, d, H };
}
namespace clwyh { // 测量外圆弧
enum { R = 1, L, H };
}
namespace clvxc { // 测量V形槽角度
enum { R = 1, r, H, T, a };
}
namespace gear { // 直齿圆柱齿轮几何计算 and 内齿轮几何计算
enum { E = 1, d, i, t, s, H, m, z };
}
namespace ctjh { // 齿条几何计算
enum { t = 1, m, H, n, h, s };
}

const Num pi = kPi;

// Spur gear: once m, z, d and E are fixed, the pitch, tooth thickness, root and tooth height.
void spurToothSizes(CaseSlots& s) {
    using namespace gear;
    s[t] = (s[d] * pi) / s[z];
    s[gear::s] = s[t] / 2;
    s[i] = s[E] - s[m] * 4.5;
    s[H] = s[m] * 2.25;
}

// Internal gear: the root lies outside the pitch circle.
void internalToothSizes(CaseSlots& s) {
    using namespace gear;
    s[t] = (s[d] * pi) / s[z];
    s[gear::s] = s[t] / 2;
    s[i] = (s[z] + 2.5) * s[m];
    s[H] = s[m] * 2.25;
}

// Rack: every row but the given one follows from the module.
void rackFromModule(CaseSlots& s, int given, Num module) {
    using namespace ctjh;
    const Num values[] = {0, module * pi, module, module * 2.25, module, module * 1.25, module * 1.5708};
    for (int row = t; row <= ctjh::s; ++row)
        if (row != given)
            s[row] = values[row];
}

constexpr SolveCase cases[] = {
    // 测量内圆弧
    {"CLNYH23",
     [](CaseSlots& s) {
         using namespace clnyh;
         s[R] = ((s[d] + s[H]) * s[d]) / (Num(2) * s[H]);
     }},
    {"CLNYH12",
     [](CaseSlots& s) {
         using namespace clnyh;
         s[H] = sq(s[d]) / (Num(2) * (s[R] - s[d] / 2));
     }},

    // 测量外圆弧
    {"CLWYH13",
     [](CaseSlots& s) {
         using namespace clwyh;
         s[L] = Num(2) * sqrt((Num(2) * s[R] - s[H]) * s[H]);
     }},
    {"CLWYH23",
     [](CaseSlots& s) {
         using namespace clwyh;
         s[R] = sq(s[L]) / (s[H] * 8) + s[H] / 2;
     }},

    // 测量V形槽角度: the half angle whose sine is p / q.
    {"CLVXC1234",
     [](CaseSlots& s) {
         using namespace clvxc;
         Num p = s[R] - s[r];
         Num q = (s[H] - s[T]) - p;
         s[a] = (atan(p / sqrt(sq(q) - sq(p))) * 180) / kPiDegrees;
     }},

    // 直齿圆柱齿轮几何计算
    {"ZCYZCL18",
     [](CaseSlots& s) {
         using namespace gear;
         s[m] = s[E] / (s[z] + 2);
         s[t] = s[m] * pi;
         s[d] = s[z] * s[m];
         s[gear::s] = s[t] / 2;
         s[i] = s[E] - s[m] * 4.5;
         s[H] = s[m] * 2.25;
     }},
    {"ZCYZCL78",
     [](CaseSlots& s) {
         using namespace gear;
         s[d] = s[z] * s[m];
         s[E] = (s[z] + 2) * s[m];
         spurToothSizes(s);
     }},
    {"ZCYZCL28",
     [](CaseSlots& s) {
         using namespace gear;
         s[m] = s[d] / s[z];
         s[E] = Num(2) * s[m] + s[d];
         spurToothSizes(s);
     }},
    {"ZCYZCL17",
     [](CaseSlots& s) {
         using namespace gear;
         s[d] = s[E] - Num(2) * s[m];
         s[z] = s[d] / s[m];
         spurToothSizes(s);
     }},
    {"ZCYZCL27",
     [](CaseSlots& s) {
         using namespace gear;
         s[z] = s[d] / s[m];
         s[E] = Num(2) * s[m] + s[d];
         spurToothSizes(s);
     }},

    // 内齿轮几何计算: the tip diameter of an internal gear is (z − 2)·m.
    {"NCL27",
     [](CaseSlots& s) {
         using namespace gear;
         s[z] = s[d] / s[m];
         s[E] = (s[z] - 2) * s[m];
         internalToothSizes(s);
     }},
    {"NCL17",
     [](CaseSlots& s) {
         using namespace gear;
         s[d] = s[E] + Num(2) * s[m];
         s[z] = s[d] / s[m];
         internalToothSizes(s);
     }},
    {"NCL18",
     [](CaseSlots& s) {
         using namespace gear;
         s[m] = s[E] / (s[z] - 2);
         s[t] = s[m] * pi;
         s[d] = s[z] * s[m];
         s[gear::s] = s[t] / 2;
         s[i] = (s[z] + 2.5) * s[m];
         s[H] = s[m] * 2.25;
     }},
    {"NCL78",
     [](CaseSlots& s) {
         using namespace gear;
         s[d] = s[z] * s[m];
         s[E] = (s[z] - 2) * s[m];
         internalToothSizes(s);
     }},
    {"NCL28",
     [](CaseSlots& s) {
         using namespace gear;
         s[m] = s[d] / s[z];
         s[E] = (s[z] - 2) * s[m];
         internalToothSizes(s);
     }},

    // 齿条几何计算: one given row fixes the module.
    {"CTJH1", [](CaseSlots& s) { rackFromModule(s, ctjh::t, s[ctjh::t] / pi); }},
    {"CTJH2", [](CaseSlots& s) { rackFromModule(s, ctjh::m, s[ctjh::m]); }},
    {"CTJH3", [](CaseSlots& s) { rackFromModule(s, ctjh::H, s[ctjh::H] / 2.25); }},
    {"CTJH4", [](CaseSlots& s) { rackFromModule(s, ctjh::n, s[ctjh::n]); }},
    {"CTJH5", [](CaseSlots& s) { rackFromModule(s, ctjh::h, s[ctjh::h] / 1.25); }},
    {"CTJH6", [](CaseSlots& s) { rackFromModule(s, ctjh::s, s[ctjh::s] / 1.5708); }},
};

} // namespace

std::span<const SolveCase> measurementGearCases() {
    return cases;
}

} // namespace engine
