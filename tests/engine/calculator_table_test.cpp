#include "support/calculator_cases.h"

namespace testsupport {

// The calculator tables of every family instantiate this one test.
TEST_P(CalculatorTable, Solves) {
    checkCase(GetParam());
}

} // namespace testsupport
