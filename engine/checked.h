#pragma once

#include <cmath>
#include <compare>

namespace engine {

// Thrown by a solve case that refuses its inputs or meets an arithmetic fault. A division by zero,
// an overflow or a domain error fails the case; doubles would go on with an infinity or a NaN, so
// every step of a case goes through Num, which fails there instead.
struct CaseFailure {};

[[noreturn]] inline void refuse() {
    throw CaseFailure{};
}

inline double finite(double v) {
    if (!std::isfinite(v))
        refuse();
    return v;
}

// A double whose every operation is checked: a zero divisor, a root or logarithm outside its
// domain, a non-real power or a result beyond the double range ends the case.
class Num {
public:
    constexpr Num(double v = 0) : m_v(v) {}
    constexpr double value() const { return m_v; }
    friend auto operator<=>(Num a, Num b) = default;

private:
    double m_v;
};

inline Num operator+(Num a, Num b) {
    return finite(a.value() + b.value());
}
inline Num operator-(Num a, Num b) {
    return finite(a.value() - b.value());
}
inline Num operator-(Num a) {
    return -a.value();
}
inline Num operator*(Num a, Num b) {
    return finite(a.value() * b.value());
}
inline Num operator/(Num a, Num b) {
    if (b.value() == 0)
        refuse();
    return finite(a.value() / b.value());
}

// The power operator ^: a negative base takes whole exponents only, zero no negative exponent.
inline Num pow(Num base, Num exponent) {
    double b = base.value(), e = exponent.value();
    if (b < 0 && std::floor(e) != e)
        refuse();
    if (b == 0 && e < 0)
        refuse();
    return finite(std::pow(b, e));
}
inline Num sq(Num x) {
    return pow(x, 2);
}
inline Num sqrt(Num x) {
    if (x.value() < 0)
        refuse();
    return std::sqrt(x.value());
}
inline Num ln(Num x) {
    if (x.value() <= 0)
        refuse();
    return std::log(x.value());
}
inline Num sin(Num x) {
    return finite(std::sin(x.value()));
}
inline Num cos(Num x) {
    return finite(std::cos(x.value()));
}
inline Num tan(Num x) {
    return finite(std::tan(x.value()));
}
inline Num atan(Num x) {
    return std::atan(x.value());
}
inline Num atan2(Num y, Num x) {
    return std::atan2(y.value(), x.value());
}

// Constants of the calculators, at the precision the calculators' results are defined with.
inline constexpr double kPi = 3.1415929794311523;       // 3.141593 in single precision
inline constexpr double kPiDegrees = 3.141593;          // radians to degrees: × 180 / kPiDegrees
inline constexpr double kDegree = 0.017453277483582497; // degrees to radians (3.14159/180, single)
inline constexpr double kTwoPi = 6.283185958862305;     // 6.283186 in single precision
// π itself, where an angle is found from a value: the arc sine of 0.5 is 30°, not 30° 0' 0.09".
inline constexpr double kTruePi = 3.14159265358979323846;

} // namespace engine
