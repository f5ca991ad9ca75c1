// Solve cases of the solids: volumes, surfaces and lengths of cylinders, cones, prisms, pyramids,
// spheres and their parts. Each calculator's slots are named by its row letters, slot 1 first.
#include "engine/case_table.h"

namespace engine {

namespace {

namespace yzt { // 圆柱体
enum { V = 1, D, R, H, F };
}
namespace yzt_cone { // 圆锥体, which shares the code YZT
enum { V = 1, H, R, l, F };
}
namespace xdyzt { // 斜底圆柱体
enum { V = 1, R, H, h, F };
}
namespace kxyzt { // 空心圆柱体
enum { V = 1, D, R, d, r, H, F };
}
namespace jdyzt { // 截顶圆锥体
enum { V = 1, R, r, H, l, F };
}
namespace zft { // 正方体
enum { V = 1, a, b };
}
namespace cft { // 长方体
enum { V = 1, a, b, H };
}
namespace jzt { // 角锥体
enum { V = 1, a, A, H, n };
}
namespace jdjzt { // 截顶角锥体
enum { V = 1, H, F, f };
}
namespace zfzt { // 正方锥体
enum { V = 1, a, b, H };
}
namespace zljt { // 正六角体
enum { V = 1, a, H };
}
namespace qt { // 球体
enum { V = 1, D, R, F };
}
namespace yqht { // 圆球环体
enum { V = 1, D, R, d, r, F };
}
namespace jqt { // 截球体
enum { V = 1, R, d, H, F };
}
namespace qtt { // 球台体
enum { V = 1, D, d, H };
}

// The two calculators sharing YZT accept only their own combinations of given rows.
constexpr std::string_view kCylinder = "VDRHF";
constexpr std::string_view kCone = "VHRlF";

const Num pi = kPi;

void coneSurface(CaseSlots& s) {
    using namespace yzt_cone;
    s[l] = sqrt(sq(s[H]) + sq(s[R]));
    s[F] = (s[R] * pi) * s[l];
}

void capSurface(CaseSlots& s) {
    using namespace jqt;
    s[F] = (Num(kTwoPi) * s[R]) * s[H];
}

Num capVolumeFromBase(CaseSlots& s) {
    using namespace jqt;
    return ((sq(s[H]) + sq(s[d] / 2) * 3) * (s[H] * pi)) / 6;
}

constexpr SolveCase cases[] = {
    // 圆柱体
    {"YZT24",
     [](CaseSlots& s) {
         using namespace yzt;
         s[V] = ((sq(s[D]) * pi) * s[H]) / 4;
         s[F] = (s[D] * pi) * s[H];
         s[R] = s[D] / 2;
     },
     kCylinder},
    {"YZT34",
     [](CaseSlots& s) {
         using namespace yzt;
         s[V] = (sq(s[R]) * pi) * s[H];
         s[F] = Num(2) * ((s[R] * pi) * s[H]);
         s[D] = Num(2) * s[R];
     },
     kCylinder},

    // 斜底圆柱体
    {"XDYZT234",
     [](CaseSlots& s) {
         using namespace xdyzt;
         s[V] = (sq(s[R]) * pi) * ((s[h] + s[H]) / 2);
         s[F] = (s[h] + s[H]) * (s[R] * pi);
     }},

    // 空心圆柱体
    {"KXYZT246",
     [](CaseSlots& s) {
         using namespace kxyzt;
         s[V] = ((sq(s[D]) - sq(s[d])) * (s[H] * pi)) / 4;
         s[R] = s[D] / 2;
         s[r] = s[d] / 2;
         s[F] = Num(2) * ((s[r] + s[R]) * (s[H] * pi));
     }},
    {"KXYZT356",
     [](CaseSlots& s) {
         using namespace kxyzt;
         s[V] = (sq(s[R]) - sq(s[r])) * (s[H] * pi);
         s[D] = Num(2) * s[R];
         s[d] = Num(2) * s[r];
         s[F] = Num(2) * ((s[r] + s[R]) * (s[H] * pi));
     }},

    // 圆锥体
    {"YZT23",
     [](CaseSlots& s) {
         using namespace yzt_cone;
         s[V] = (sq(s[R]) * (s[H] * pi)) / 3;
         coneSurface(s);
     },
     kCone},
    {"YZT13",
     [](CaseSlots& s) {
         using namespace yzt_cone;
         s[H] = s[V] / ((sq(s[R]) * pi) / 3);
         coneSurface(s);
     },
     kCone},
    {"YZT12",
     [](CaseSlots& s) {
         using namespace yzt_cone;
         s[R] = sqrt(s[V] / ((s[H] * pi) / 3));
         coneSurface(s);
     },
     kCone},

    // 截顶圆锥体
    {"JDYZT234",
     [](CaseSlots& s) {
         using namespace jdyzt;
         s[V] = ((sq(s[R]) + sq(s[r])) + s[r] * s[R]) * ((s[H] * pi) / 3);
         s[l] = sqrt(sq(s[H]) + sq(s[R] - s[r]));
         s[F] = (s[r] + s[R]) * (s[l] * pi);
     }},

    // 正方体
    {"ZFT2",
     [](CaseSlots& s) {
         using namespace zft;
         s[V] = pow(s[a], 3);
         s[b] = sqrt(sq(s[a]) + sq(sqrt(2) * s[a]));
     }},
    {"ZFT3",
     [](CaseSlots& s) {
         using namespace zft;
         s[a] = s[b] / sqrt(3);
         s[V] = pow(s[a], 3);
     }},

    // 长方体
    {"CFT234", [](CaseSlots& s) { s[cft::V] = (s[cft::b] * s[cft::a]) * s[cft::H]; }},
    {"CFT123", [](CaseSlots& s) { s[cft::H] = s[cft::V] / (s[cft::b] * s[cft::a]); }},
    {"CFT134", [](CaseSlots& s) { s[cft::a] = s[cft::V] / (s[cft::H] * s[cft::b]); }},
    {"CFT124", [](CaseSlots& s) { s[cft::b] = s[cft::V] / (s[cft::H] * s[cft::a]); }},

    // 角锥体: the base polygon's area n·a²/4·cot(A/2) times H/3.
    {"JZT245",
     [](CaseSlots& s) {
         using namespace jzt;
         s[A] = Num(360) / s[n];
         Num t = tan((s[A] * kDegree) / 2);
         s[V] = (((sq(s[a]) * s[n]) * s[H]) / 12) * (Num(1) / t);
     }},

    // 截顶角锥体: the frustum's volume H/3 · (F + f + √(F·f)); the root is of the product of the
    // two areas (a root of their sum would add a length to two areas).
    {"JDJZT234",
     [](CaseSlots& s) {
         using namespace jdjzt;
         s[V] = (((s[f] + s[F]) + sqrt(s[f] * s[F])) * s[H]) / 3;
     }},

    // 正方锥体
    {"ZFZT234",
     [](CaseSlots& s) {
         using namespace zfzt;
         s[V] = (((sq(s[a]) + sq(s[b])) + s[b] * s[a]) * s[H]) / 3;
     }},

    // 正六角体
    {"ZLJT23", [](CaseSlots& s) { s[zljt::V] = (sq(s[zljt::a]) * 2.598) * s[zljt::H]; }},

    // 球体
    {"QT2",
     [](CaseSlots& s) {
         using namespace qt;
         s[V] = (pow(s[D], 3) * pi) / 6;
         s[R] = s[D] / 2;
         s[F] = sq(s[D]) * pi;
     }},
    {"QT3",
     [](CaseSlots& s) {
         using namespace qt;
         s[V] = ((pow(s[R], 3) * pi) * 4) / 3;
         s[D] = Num(2) * s[R];
         s[F] = sq(s[D]) * pi;
     }},

    // 圆球环体
    {"YQHT24",
     [](CaseSlots& s) {
         using namespace yqht;
         s[V] = ((sq(pi) * s[D]) * sq(s[d])) / 4;
         s[R] = s[D] / 2;
         s[r] = s[d] / 2;
         s[F] = ((sq(pi) * 4) * s[R]) * s[r];
     }},
    {"YQHT35",
     [](CaseSlots& s) {
         using namespace yqht;
         s[V] = Num(2) * ((sq(pi) * s[R]) * sq(s[r]));
         s[D] = Num(2) * s[R];
         s[d] = Num(2) * s[r];
         s[F] = ((sq(pi) * 4) * s[R]) * s[r];
     }},

    // 截球体
    {"JQT24",
     [](CaseSlots& s) {
         using namespace jqt;
         s[V] = (sq(s[H]) * pi) * (s[R] - s[H] / 3);
         capSurface(s);
         s[d] = sqrt((s[H] * 8) * s[R] - sq(s[H]) * 4);
     }},
    {"JQT34",
     [](CaseSlots& s) {
         using namespace jqt;
         s[V] = capVolumeFromBase(s);
         s[R] = s[V] / (sq(s[H]) * pi) + s[H] / 3;
         capSurface(s);
     }},
    {"JQT23",
     [](CaseSlots& s) {
         using namespace jqt;
         s[H] = s[R] - sqrt(sq(s[R]) * 4 - sq(s[d])) / 2;
         s[V] = capVolumeFromBase(s);
         capSurface(s);
     }},

    // 球台体
    {"QTT234",
     [](CaseSlots& s) {
         using namespace qtt;
         s[V] = ((sq(s[H]) + Num(3) * (sq(s[D] / 2) + sq(s[d] / 2))) * (s[H] * pi)) / 6;
     }},
};

} // namespace

std::span<const SolveCase> solidCases() {
    return cases;
}

} // namespace engine
