// Solve cases of the elementary functions: the six trigonometric functions of an angle typed as
// degrees, minutes and seconds; integer powers and roots; logarithms.
#include "engine/case_table.h"

#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {

namespace angle { // 正弦 … 余割: 度分秒值
enum { degrees = 1, minutes, seconds, value };
}
namespace dcf { // 数的多次方和多次方根
enum { A = 1, n, S };
}
namespace ynwd { // 以N为底的对数
enum { X = 1, N, S };
}
namespace yewd { // 以e为底的对数
enum { X = 1, e, S };
}

Num sine(Num r) {
    return sin(r);
}
Num cosine(Num r) {
    return cos(r);
}
Num tangent(Num r) {
    return tan(r);
}
Num cotangent(Num r) {
    return Num(1) / tan(r);
}
Num secant(Num r) {
    return Num(1) / cos(r);
}
Num cosecant(Num r) {
    return Num(1) / sin(r);
}

// Every row of the angle takes part, given or not; the angle must lie within 0° to 90° and no
// row may exceed its unit.
template <Num (*function)(Num)> void angleCase(CaseSlots& s) {
    using namespace angle;
    Num a = (s[minutes] / 60 + s[degrees]) + (s[seconds] / 60) / 60;
    if (!(a >= 0 && a <= 90 && s[degrees] <= 90 && s[minutes] <= 60 && s[seconds] <= 60))
        refuse();
    s[value] = function(a * kDegree);
}

// The angle whose sine, cosine or tangent the value row holds, for the value alone given: whole
// degrees, whole minutes and the seconds to six places, into their rows. A sine or cosine above 1
// has no angle.
template <double (*inverse)(double), bool upToOne> void angleOfValue(CaseSlots& s) {
    using namespace angle;
    const double v = s[value].value();
    if (upToOne && v > 1)
        refuse();
    const double degreesOfAngle = inverse(v) * 180 / kTruePi;
    const double total = std::round(degreesOfAngle * 3600 * 1e6) / 1e6; // in seconds
    const double wholeDegrees = std::floor(total / 3600);
    const double wholeMinutes = std::floor((total - wholeDegrees * 3600) / 60);
    s[degrees] = wholeDegrees;
    s[minutes] = wholeMinutes;
    s[seconds] = total - wholeDegrees * 3600 - wholeMinutes * 60;
}

double arcSine(double v) {
    return std::asin(v);
}
double arcCosine(double v) {
    return std::acos(v);
}
double arcTangent(double v) {
    return std::atan(v);
}

void checkWholeExponent(Num n) {
    if (std::floor(n.value()) != n.value())
        refuse();
}

constexpr SolveCase fixedCases[] = {
    {"DCF12",
     [](CaseSlots& s) {
         using namespace dcf;
         checkWholeExponent(s[n]);
         s[S] = pow(s[A], s[n]);
     }},
    {"DCF23",
     [](CaseSlots& s) {
         using namespace dcf;
         checkWholeExponent(s[n]);
         s[A] = pow(s[S], Num(1) / s[n]);
     }},
    {"YNWD12",
     [](CaseSlots& s) {
         using namespace ynwd;
         s[S] = ln(s[X]) / ln(s[N]);
     }},
    {"YEWD1",
     [](CaseSlots& s) {
         using namespace yewd;
         s[S] = ln(s[X]);
         s[e] = 2.718282;
     }},
};

// Each angle calculator accepts any non-empty choice of its degree, minute and second rows:
// 1, 12, 123, 2, 23, 3, 13 after its code.
#define QJ_ANGLE_KEYS(code, function)                                                                        \
    {code "1", angleCase<function>}, {code "12", angleCase<function>}, {code "123", angleCase<function>},    \
        {code "2", angleCase<function>}, {code "23", angleCase<function>}, {code "3", angleCase<function>},  \
    {                                                                                                        \
        code "13", angleCase<function>                                                                       \
    }

constexpr SolveCase angleCases[] = {
    QJ_ANGLE_KEYS("ZX", sine),
    QJ_ANGLE_KEYS("YX", cosine),
    QJ_ANGLE_KEYS("ZQ", tangent),
    QJ_ANGLE_KEYS("YQ", cotangent),
    QJ_ANGLE_KEYS("ZG", secant),
    QJ_ANGLE_KEYS("YG", cosecant),
    // 正弦, 余弦 and 正切 find the angle from the value row alone.
    {"ZX4", angleOfValue<arcSine, true>},
    {"YX4", angleOfValue<arcCosine, true>},
    {"ZQ4", angleOfValue<arcTangent, false>},
};

#undef QJ_ANGLE_KEYS

} // namespace

std::span<const SolveCase> trigonometryCases() {
    static const std::vector<SolveCase> cases = [] {
        std::vector<SolveCase> all(std::begin(fixedCases), std::end(fixedCases));
        all.insert(all.end(), std::begin(angleCases), std::end(angleCases));
        return all;
    }();
    return cases;
}

} // namespace engine
