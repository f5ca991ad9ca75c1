// Solve cases of the elementary functions: the six trigonometric functions of an angle typed as
// degrees, minutes and seconds; integer powers and roots; logarithms.
#include "engine/case_table.h"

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

void checkWholeExponent(Num n) {
    if (std::floor(n.value()) != n.value())
        refuse();
}

struct AngleCalculator {
    const char* code;
    void (*run)(CaseSlots&);
};

const AngleCalculator angleCalculators[] = {
    {"ZX", angleCase<sine>},      {"YX", angleCase<cosine>}, {"ZQ", angleCase<tangent>},
    {"YQ", angleCase<cotangent>}, {"ZG", angleCase<secant>}, {"YG", angleCase<cosecant>},
};

const SolveCase fixedCases[] = {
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

// Each angle calculator accepts any non-empty choice of its degree, minute and second rows.
std::vector<SolveCase> buildCases() {
    static const char* const givenRows[] = {"1", "12", "123", "2", "23", "3", "13"};
    // The keys live as long as the program; views into them are taken once they are all in place.
    static std::vector<std::string> keys;
    for (const AngleCalculator& c : angleCalculators)
        for (const char* rows : givenRows)
            keys.push_back(std::string(c.code) + rows);
    std::vector<SolveCase> cases(std::begin(fixedCases), std::end(fixedCases));
    std::size_t k = 0;
    for (const AngleCalculator& c : angleCalculators)
        for (std::size_t i = 0; i < std::size(givenRows); ++i)
            cases.push_back({keys[k++], c.run});
    return cases;
}

} // namespace

std::span<const SolveCase> trigonometryCases() {
    static const std::vector<SolveCase> cases = buildCases();
    return cases;
}

} // namespace engine
