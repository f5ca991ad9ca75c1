// Solve cases of the small circuit formulas. The capacitor entries share the resistor entries'
// codes and so their cases: their rows are totals of impedances, as their notes say.
#include "engine/case_table.h"

namespace engine {

namespace {

namespace pair { // 电阻串联, 电阻并联, 电容串联, 电容并联
enum { A = 1, B, S };
}
namespace fyq { // 分压器
enum { I = 1, A, B, O };
}
namespace rc { // 十分之一时间常数, 二分之一时间常数
enum { T = 1, R, C };
}
namespace rk { // 容抗
enum { F = 1, R, C };
}
namespace gk { // 感抗
enum { F = 1, R, L };
}
namespace xzpl { // 谐振频率
enum { F = 1, L, C, R };
}

const Num twoPi = kTwoPi;
// The capacitances are typed in µF: 10^-6 F, and its inverse, 10^6, computed as a power.
const Num microfarad = 0.000001;

Num perMicrofarad() {
    return pow(10, 6);
}

// Discharge of an RC circuit to a fraction of its voltage: T = R·C·ln(1/fraction), C in µF.
template <int Divisor> void dischargeTime(CaseSlots& s) {
    using namespace rc;
    s[T] = ((s[R] * microfarad) * s[C]) * ln(Divisor);
}
template <int Divisor> void dischargeResistance(CaseSlots& s) {
    using namespace rc;
    s[R] = s[T] / ((s[C] * microfarad) * ln(Divisor));
}
template <int Divisor> void dischargeCapacitance(CaseSlots& s) {
    using namespace rc;
    s[C] = s[T] / ((s[R] * microfarad) * ln(Divisor));
}

constexpr SolveCase cases[] = {
    // Series: the total is the plain sum.
    {"DZCL12", [](CaseSlots& s) { s[pair::S] = s[pair::B] + s[pair::A]; }},
    {"DZCL13", [](CaseSlots& s) { s[pair::B] = s[pair::S] - s[pair::A]; }},
    {"DZCL23", [](CaseSlots& s) { s[pair::A] = s[pair::S] - s[pair::B]; }},

    // Parallel: product over sum.
    {"DZBL12",
     [](CaseSlots& s) {
         using namespace pair;
         s[S] = (s[A] * s[B]) / (s[A] + s[B]);
     }},
    {"DZBL13",
     [](CaseSlots& s) {
         using namespace pair;
         s[B] = (s[A] * s[S]) / (s[A] - s[S]);
     }},
    {"DZBL23",
     [](CaseSlots& s) {
         using namespace pair;
         s[A] = (s[B] * s[S]) / (s[B] - s[S]);
     }},

    // 分压器
    {"FYQ123",
     [](CaseSlots& s) {
         using namespace fyq;
         s[O] = (s[I] / (s[A] + s[B])) * s[B];
     }},
    {"FYQ124",
     [](CaseSlots& s) {
         using namespace fyq;
         s[B] = s[O] / ((s[I] - s[O]) / s[A]);
     }},
    {"FYQ134",
     [](CaseSlots& s) {
         using namespace fyq;
         s[A] = (s[I] - s[O]) / (s[O] / s[B]);
     }},
    {"FYQ234",
     [](CaseSlots& s) {
         using namespace fyq;
         s[I] = (s[O] / s[B]) * (s[A] + s[B]);
     }},

    // 十分之一时间常数 and 二分之一时间常数
    {"SFZY23", dischargeTime<10>},
    {"SFZY13", dischargeResistance<10>},
    {"SFZY12", dischargeCapacitance<10>},
    {"EFZY23", dischargeTime<2>},
    {"EFZY13", dischargeResistance<2>},
    {"EFZY12", dischargeCapacitance<2>},

    // 容抗, C in µF
    {"RK13",
     [](CaseSlots& s) {
         using namespace rk;
         s[R] = perMicrofarad() / ((twoPi * s[F]) * s[C]);
     }},
    {"RK12",
     [](CaseSlots& s) {
         using namespace rk;
         s[C] = perMicrofarad() / ((twoPi * s[F]) * s[R]);
     }},
    {"RK23",
     [](CaseSlots& s) {
         using namespace rk;
         s[F] = perMicrofarad() / ((twoPi * s[R]) * s[C]);
     }},

    // 感抗
    {"GK13",
     [](CaseSlots& s) {
         using namespace gk;
         s[R] = (twoPi * s[F]) * s[L];
     }},
    {"GK12",
     [](CaseSlots& s) {
         using namespace gk;
         s[L] = s[R] / (twoPi * s[F]);
     }},
    {"GK23",
     [](CaseSlots& s) {
         using namespace gk;
         s[F] = s[R] / (twoPi * s[L]);
     }},

    // 谐振频率: at resonance both reactances are R.
    {"XZPL12",
     [](CaseSlots& s) {
         using namespace xzpl;
         s[R] = (twoPi * s[F]) * s[L];
         s[C] = perMicrofarad() / ((twoPi * s[F]) * s[R]);
     }},
    {"XZPL13",
     [](CaseSlots& s) {
         using namespace xzpl;
         s[R] = perMicrofarad() / ((twoPi * s[F]) * s[C]);
         s[L] = s[R] / (twoPi * s[F]);
     }},
    // The frequency of L and C: F = 1/(2π√(LC)), C in µF; then the reactance as from F and L.
    {"XZPL23",
     [](CaseSlots& s) {
         using namespace xzpl;
         s[F] = Num(1) / (twoPi * sqrt((s[L] * s[C]) * microfarad));
         s[R] = (twoPi * s[F]) * s[L];
     }},
};

} // namespace

std::span<const SolveCase> electricalCases() {
    return cases;
}

} // namespace engine
