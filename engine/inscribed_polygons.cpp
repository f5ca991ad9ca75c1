// Solve cases of the regular polygons inscribed in a circle: from any one dimension, the others
// by fixed proportions. D is always the circle's diameter.
#include "engine/case_table.h"

namespace engine {

namespace {

namespace njsjx { // 内接三角形
enum { F = 1, S, H, D };
}
namespace njsbx { // 内接四边形
enum { D = 1, T, S, a };
}
namespace njwbx { // 内接五边形
enum { D = 1, S, H };
}
namespace njlbx { // 内接六边形
enum { D = 1, S, T, t, a };
}

void squareDepthAndHeight(CaseSlots& s) {
    using namespace njsbx;
    s[a] = (s[D] - s[S]) / 2;
    s[T] = s[a] + s[S];
}

void hexagonDepth(CaseSlots& s) {
    using namespace njlbx;
    s[a] = (s[D] - s[t]) / 2;
}

constexpr SolveCase cases[] = {
    // 内接三角形
    {"NJSJX2",
     [](CaseSlots& s) {
         using namespace njsjx;
         s[F] = sq(s[S]) * 0.433015;
         s[D] = s[S] / 0.866025;
         s[H] = (Num(2) * s[F]) / s[S];
     }},
    {"NJSJX3",
     [](CaseSlots& s) {
         using namespace njsjx;
         s[F] = sq(s[H]) * 0.577351;
         s[S] = (Num(2) * s[F]) / s[H];
         s[D] = s[S] / 0.866025;
     }},
    {"NJSJX4",
     [](CaseSlots& s) {
         using namespace njsjx;
         s[S] = s[D] * 0.866025;
         s[F] = sq(s[S]) * 0.433015;
         s[H] = (Num(2) * s[F]) / s[S];
     }},

    // 内接四边形
    {"NJSBX1",
     [](CaseSlots& s) {
         using namespace njsbx;
         s[S] = s[D] * 0.70711;
         squareDepthAndHeight(s);
     }},
    {"NJSBX2",
     [](CaseSlots& s) {
         using namespace njsbx;
         s[D] = s[T] / 0.854;
         s[S] = s[D] * 0.70711;
         s[a] = (s[D] - s[S]) / 2;
     }},
    {"NJSBX3",
     [](CaseSlots& s) {
         using namespace njsbx;
         s[D] = s[S] * 1.414214;
         squareDepthAndHeight(s);
     }},
    {"NJSBX4",
     [](CaseSlots& s) {
         using namespace njsbx;
         s[D] = s[a] / 0.147;
         s[S] = s[D] * 0.70711;
         s[T] = s[a] + s[S];
     }},

    // 内接五边形
    {"NJWBX1",
     [](CaseSlots& s) {
         using namespace njwbx;
         s[S] = s[D] * 0.588;
         s[H] = s[D] * 0.951;
     }},
    {"NJWBX2",
     [](CaseSlots& s) {
         using namespace njwbx;
         s[D] = s[S] * 1.701;
         s[H] = s[S] * 1.618;
     }},
    {"NJWBX3",
     [](CaseSlots& s) {
         using namespace njwbx;
         s[D] = s[H] / 0.951;
         s[S] = s[H] / 1.618;
     }},

    // 内接六边形
    {"NJLBX1",
     [](CaseSlots& s) {
         using namespace njlbx;
         s[S] = s[D] / 2;
         s[T] = s[D] * 0.933;
         s[t] = s[D] * 0.866;
         hexagonDepth(s);
     }},
    {"NJLBX2",
     [](CaseSlots& s) {
         using namespace njlbx;
         s[D] = Num(2) * s[S];
         s[T] = s[D] * 0.933;
         s[t] = s[D] * 0.866;
         hexagonDepth(s);
     }},
    {"NJLBX3",
     [](CaseSlots& s) {
         using namespace njlbx;
         s[D] = s[T] / 0.933;
         s[S] = s[D] / 2;
         s[t] = s[D] * 0.866;
         hexagonDepth(s);
     }},
    {"NJLBX4",
     [](CaseSlots& s) {
         using namespace njlbx;
         s[D] = s[t] / 0.866;
         s[S] = s[D] / 2;
         s[T] = s[D] * 0.933;
         hexagonDepth(s);
     }},
    {"NJLBX5",
     [](CaseSlots& s) {
         using namespace njlbx;
         s[D] = s[a] / 0.067;
         s[S] = s[D] / 2;
         s[T] = s[D] * 0.933;
         s[t] = s[D] * 0.866;
     }},
};

} // namespace

std::span<const SolveCase> inscribedPolygonCases() {
    return cases;
}

} // namespace engine
