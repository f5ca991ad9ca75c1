// Solve cases of the plane figures: square to regular polygon. Each calculator's slots are named
// by its row letters, slot 1 first, in a namespace of its own named by its code in lower case
// (zfx for 正方形, ZFX); a case opens the namespace of the calculator it serves, so that its
// formulas read as the notes write them.
#include "engine/case_table.h"

namespace engine {

namespace {

namespace zfx { // 正方形
enum { F = 1, a, d };
}
namespace cfx { // 长方形
enum { F = 1, a, b, d };
}
namespace pxsbx { // 平行四边形
enum { F = 1, b, h };
}
namespace lx { // 菱形
enum { F = 1, a, d, h };
}
namespace tx { // 梯形
enum { F = 1, a, b, m, h };
}
namespace xtx { // 斜梯形
enum { H = 1, h, b, a, c, F };
}
namespace dbsjx { // 等边三角形
enum { F = 1, a, h };
}
namespace zjsjx { // 直角三角形
enum { F = 1, a, b, c, h, A, B };
}
namespace zyx { // 圆形
enum { F = 1, D, R, c };
}
namespace tyx { // 椭圆形
enum { F = 1, a, b };
}
namespace yhx { // 圆环形
enum { F = 1, D, d, R, r };
}
namespace sx { // 扇形
enum { F = 1, R, a, l };
}
namespace gx { // 弓形
enum { F = 1, R, L, l, h, a };
}
namespace jbyhx { // 局部圆环形
enum { F = 1, D, R, d, r, a };
}
namespace pwxgx { // 抛物线弓形
enum { F = 1, b, h };
}
namespace jy { // 角櫞形
enum { F = 1, c, r };
}
namespace zdbx { // 正多边形
enum { F = 1, S, K, R, a, n, Y };
}

// 直角三角形: the rest once both legs are known.
void rightTriangleFromLegs(CaseSlots& s) {
    using namespace zjsjx;
    s[h] = s[b] * s[a] / s[c];
    s[A] = atan(s[a] / s[b]) * 180 / kPiDegrees;
    s[B] = Num(90) - s[A];
}

void rightTriangleFromAngle(CaseSlots& s) {
    using namespace zjsjx;
    s[F] = s[b] * s[a] / 2;
    s[h] = s[b] * s[a] / s[c];
    s[B] = Num(90) - s[A];
}

// 弓形: the central angle follows from the chord and the height over the centre, so a segment
// larger than a half circle gets its angle above 180°.
void segmentAngle(CaseSlots& s) {
    using namespace gx;
    s[a] = Num(2) * atan2(s[L] / 2, s[R] - s[h]) * 180 / kPiDegrees;
}
void segmentArc(CaseSlots& s) {
    using namespace gx;
    s[l] = Num(kTwoPi) * s[a] * s[R] / 360;
}
// The area of a segment is the sector less the triangle over the chord.
void segmentArea(CaseSlots& s) {
    using namespace gx;
    s[F] = s[l] * s[R] / 2 - (s[R] - s[h]) * s[L] / 2;
}
void segmentHeightFromAngle(CaseSlots& s) {
    using namespace gx;
    s[h] = s[R] * (Num(1) - cos(s[a] / 2 * kDegree));
}

// 角櫞形: the corner between a square of side r and the quarter circle of radius r.
Num cornerArea(Num r) {
    return sq(r) - sq(r) * kPi / 4;
}

// 正多边形: n must be a whole number of at least 3.
void checkSides(Num n) {
    if (std::floor(n.value()) != n.value() || n <= 2)
        refuse();
}
// 正多边形: once S, R and n are known, the apothem K, the angles a and Υ, and the area.
void polygonFromSideAndRadius(CaseSlots& s) {
    using namespace zdbx;
    s[K] = sqrt(sq(s[R]) - sq(s[S] / 2));
    s[a] = Num(360) / s[n];
    s[Y] = Num(180) - s[a];
    s[F] = s[K] * s[S] / 2 * s[n];
}

constexpr SolveCase cases[] = {
    // 正方形
    {"ZFX1",
     [](CaseSlots& s) {
         using namespace zfx;
         s[a] = sqrt(s[F]);
         s[d] = s[a] * 1.414;
     }},
    {"ZFX2",
     [](CaseSlots& s) {
         using namespace zfx;
         s[F] = sq(s[a]);
         s[d] = s[a] * 1.414;
     }},
    {"ZFX3",
     [](CaseSlots& s) {
         using namespace zfx;
         s[a] = s[d] * 0.707;
         s[F] = sq(s[a]);
     }},

    // 长方形
    {"CFX12",
     [](CaseSlots& s) {
         using namespace cfx;
         s[b] = s[F] / s[a];
         s[d] = sqrt(sq(s[a]) + sq(s[b]));
     }},
    {"CFX13",
     [](CaseSlots& s) {
         using namespace cfx;
         s[a] = s[F] / s[b];
         s[d] = sqrt(sq(s[a]) + sq(s[b]));
     }},
    {"CFX23",
     [](CaseSlots& s) {
         using namespace cfx;
         s[F] = s[b] * s[a];
         s[d] = sqrt(sq(s[a]) + sq(s[b]));
     }},
    {"CFX24",
     [](CaseSlots& s) {
         using namespace cfx;
         s[b] = sqrt(sq(s[d]) - sq(s[a]));
         s[F] = s[b] * s[a];
     }},
    {"CFX34",
     [](CaseSlots& s) {
         using namespace cfx;
         s[a] = sqrt(sq(s[d]) - sq(s[b]));
         s[F] = s[b] * s[a];
     }},

    // 平行四边形
    {"PXSBX12", [](CaseSlots& s) { s[pxsbx::h] = s[pxsbx::F] / s[pxsbx::b]; }},
    {"PXSBX13", [](CaseSlots& s) { s[pxsbx::b] = s[pxsbx::F] / s[pxsbx::h]; }},
    {"PXSBX23", [](CaseSlots& s) { s[pxsbx::F] = s[pxsbx::h] * s[pxsbx::b]; }},

    // 菱形
    {"LX34",
     [](CaseSlots& s) {
         using namespace lx;
         s[F] = s[h] * s[d] / 2;
         s[a] = sqrt(sq(s[d]) + sq(s[h])) / 2;
     }},
    {"LX13",
     [](CaseSlots& s) {
         using namespace lx;
         s[h] = Num(2) * s[F] / s[d];
         s[a] = sqrt(sq(s[d]) + sq(s[h])) / 2;
     }},
    {"LX14",
     [](CaseSlots& s) {
         using namespace lx;
         s[d] = Num(2) * s[F] / s[h];
         s[a] = sqrt(sq(s[d]) + sq(s[h])) / 2;
     }},

    // 梯形
    {"TX235",
     [](CaseSlots& s) {
         using namespace tx;
         s[F] = (s[b] + s[a]) / 2 * s[h];
         s[m] = (s[b] + s[a]) / 2;
     }},
    {"TX123",
     [](CaseSlots& s) {
         using namespace tx;
         s[h] = Num(2) * s[F] / (s[b] + s[a]);
         s[m] = (s[b] + s[a]) / 2;
     }},
    {"TX125",
     [](CaseSlots& s) {
         using namespace tx;
         s[b] = Num(2) * s[F] / s[h] - s[a];
         s[m] = (s[b] + s[a]) / 2;
     }},
    {"TX135",
     [](CaseSlots& s) {
         using namespace tx;
         s[a] = Num(2) * s[F] / s[h] - s[b];
         s[m] = (s[b] + s[a]) / 2;
     }},

    // 斜梯形
    {"XTX12345",
     [](CaseSlots& s) {
         using namespace xtx;
         s[F] = ((s[H] + s[h]) * s[a] + s[b] * s[h] + s[c] * s[H]) / 2;
     }},

    // 等边三角形
    {"DBSJX1",
     [](CaseSlots& s) {
         using namespace dbsjx;
         s[a] = sqrt(s[F] / 0.433);
         s[h] = s[a] * 0.866;
     }},
    {"DBSJX2",
     [](CaseSlots& s) {
         using namespace dbsjx;
         s[F] = sq(s[a]) * 0.433;
         s[h] = s[a] * 0.866;
     }},
    {"DBSJX3",
     [](CaseSlots& s) {
         using namespace dbsjx;
         s[F] = sq(s[h]) * 0.578;
         s[a] = s[h] * 1.155;
     }},

    // 直角三角形
    {"ZJSJX23",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[F] = s[b] * s[a] / 2;
         s[c] = sqrt(sq(s[a]) + sq(s[b]));
         rightTriangleFromLegs(s);
     }},
    {"ZJSJX12",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[b] = Num(2) * s[F] / s[a];
         s[c] = sqrt(sq(s[a]) + sq(s[b]));
         rightTriangleFromLegs(s);
     }},
    {"ZJSJX13",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[a] = Num(2) * s[F] / s[b];
         s[c] = sqrt(sq(s[a]) + sq(s[b]));
         rightTriangleFromLegs(s);
     }},
    {"ZJSJX24",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[b] = sqrt(sq(s[c]) - sq(s[a]));
         s[F] = s[b] * s[a] / 2;
         rightTriangleFromLegs(s);
     }},
    {"ZJSJX34",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[a] = sqrt(sq(s[c]) - sq(s[b]));
         s[F] = s[b] * s[a] / 2;
         rightTriangleFromLegs(s);
     }},
    {"ZJSJX26",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[c] = s[a] / sin(s[A] * kDegree);
         s[b] = s[a] / tan(s[A] * kDegree);
         rightTriangleFromAngle(s);
     }},
    {"ZJSJX36",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[a] = tan(s[A] * kDegree) * s[b];
         s[c] = s[b] / cos(s[A] * kDegree);
         rightTriangleFromAngle(s);
     }},
    {"ZJSJX46",
     [](CaseSlots& s) {
         using namespace zjsjx;
         s[a] = sin(s[A] * kDegree) * s[c];
         s[b] = cos(s[A] * kDegree) * s[c];
         rightTriangleFromAngle(s);
     }},

    // 圆形
    {"ZYX1",
     [](CaseSlots& s) {
         using namespace zyx;
         s[D] = sqrt(s[F] / (Num(kPi) / 4));
         s[R] = sqrt(s[F] / kPi);
         s[c] = s[D] * kPi;
     }},
    {"ZYX2",
     [](CaseSlots& s) {
         using namespace zyx;
         s[F] = sq(s[D] / 2) * kPi;
         s[R] = s[D] / 2;
         s[c] = s[D] * kPi;
     }},
    {"ZYX3",
     [](CaseSlots& s) {
         using namespace zyx;
         s[F] = sq(s[R]) * kPi;
         s[D] = Num(2) * s[R];
         s[c] = s[D] * kPi;
     }},
    {"ZYX4",
     [](CaseSlots& s) {
         using namespace zyx;
         s[D] = s[c] / kPi;
         s[R] = s[D] / 2;
         s[F] = sq(s[D]) * (Num(kPi) / 4);
     }},

    // 椭圆形
    {"TYX23", [](CaseSlots& s) { s[tyx::F] = s[tyx::a] * kPi * s[tyx::b]; }},
    {"TYX12", [](CaseSlots& s) { s[tyx::b] = s[tyx::F] / (s[tyx::a] * kPi); }},
    {"TYX13", [](CaseSlots& s) { s[tyx::a] = s[tyx::F] / (s[tyx::b] * kPi); }},

    // 圆环形
    {"YHX23",
     [](CaseSlots& s) {
         using namespace yhx;
         s[F] = (sq(s[D]) - sq(s[d])) * (Num(kPi) / 4);
         s[R] = s[D] / 2;
         s[r] = s[d] / 2;
     }},
    {"YHX45",
     [](CaseSlots& s) {
         using namespace yhx;
         s[F] = (sq(s[R]) - sq(s[r])) * kPi;
         s[D] = Num(2) * s[R];
         s[d] = Num(2) * s[r];
     }},

    // 扇形
    {"SX23",
     [](CaseSlots& s) {
         using namespace sx;
         s[F] = sq(s[R]) * kPi * s[a] / 360;
         s[l] = s[R] * kPi * s[a] / 180;
     }},
    {"SX13",
     [](CaseSlots& s) {
         using namespace sx;
         s[R] = sqrt(s[F] / (s[a] * 0.008727));
         s[l] = s[R] * 0.01745 * s[a];
     }},
    {"SX12",
     [](CaseSlots& s) {
         using namespace sx;
         s[a] = s[F] / (sq(s[R]) * 0.008727);
         s[l] = Num(2) * s[F] / s[R];
     }},

    // 弓形
    {"GX35",
     [](CaseSlots& s) {
         using namespace gx;
         s[R] = (sq(s[L]) + Num(4) * sq(s[h])) / (Num(8) * s[h]);
         segmentAngle(s);
         segmentArc(s);
         segmentArea(s);
     }},
    {"GX23",
     [](CaseSlots& s) {
         using namespace gx;
         s[h] = s[R] - Num(0.5) * sqrt(Num(4) * sq(s[R]) - sq(s[L]));
         segmentAngle(s);
         segmentArc(s);
         segmentArea(s);
     }},
    {"GX25",
     [](CaseSlots& s) {
         using namespace gx;
         s[L] = Num(2) * sqrt((Num(2) * s[R] - s[h]) * s[h]);
         segmentAngle(s);
         segmentArc(s);
         segmentArea(s);
     }},
    {"GX26",
     [](CaseSlots& s) {
         using namespace gx;
         segmentArc(s);
         s[L] = Num(2) * sin(s[a] / 2 * kDegree) * s[R];
         segmentHeightFromAngle(s);
         segmentArea(s);
     }},
    {"GX36",
     [](CaseSlots& s) {
         using namespace gx;
         // The radius is the half chord over the sine of the half angle (the tangent would give
         // the distance from the centre to the chord).
         s[R] = (s[L] / 2) / sin(s[a] / 2 * kDegree);
         segmentArc(s);
         segmentHeightFromAngle(s);
         segmentArea(s);
     }},

    // 局部圆环形
    {"JBYHX246",
     [](CaseSlots& s) {
         using namespace jbyhx;
         s[F] = (sq(s[D] / 2) - sq(s[d] / 2)) * (s[a] * kPi / 360);
         s[R] = s[D] / 2;
         s[r] = s[d] / 2;
     }},
    {"JBYHX356",
     [](CaseSlots& s) {
         using namespace jbyhx;
         s[F] = (sq(s[R]) - sq(s[r])) * (s[a] * kPi / 360);
         s[D] = Num(2) * s[R];
         s[d] = Num(2) * s[r];
     }},

    // 抛物线弓形
    {"PWXGX23", [](CaseSlots& s) { s[pwxgx::F] = Num(2) / 3 * s[pwxgx::b] * s[pwxgx::h]; }},

    // 角櫞形: every case uses the one area rule F = r² − r²·π/4, with c = r / 0.707107.
    {"JY2",
     [](CaseSlots& s) {
         using namespace jy;
         s[F] = cornerArea(s[c] * 0.707107);
         s[r] = s[c] * 0.707107;
     }},
    {"JY3",
     [](CaseSlots& s) {
         using namespace jy;
         s[c] = s[r] / 0.707107;
         s[F] = cornerArea(s[r]);
     }},
    {"JY1",
     [](CaseSlots& s) {
         using namespace jy;
         s[r] = sqrt(s[F] / (Num(1) - Num(kPi) / 4));
         s[c] = s[r] / 0.707107;
     }},

    // 正多边形
    {"ZDBX46",
     [](CaseSlots& s) {
         using namespace zdbx;
         checkSides(s[n]);
         s[S] = Num(2) * s[R] * sin(Num(180) / s[n] * kDegree);
         polygonFromSideAndRadius(s);
     }},
    {"ZDBX26",
     [](CaseSlots& s) {
         using namespace zdbx;
         checkSides(s[n]);
         s[R] = s[S] / sin(Num(180) / s[n] * kDegree) / 2;
         polygonFromSideAndRadius(s);
     }},
};

} // namespace

std::span<const SolveCase> planeFigureCases() {
    return cases;
}

} // namespace engine
