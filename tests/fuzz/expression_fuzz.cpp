// Feeds arbitrary bytes to the two text readers of the calculators: the expression evaluator
// and the row-number reader, with the formatting of whatever they return.
#include "engine/expression.h"
#include "engine/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ExpressionValue v = engine::evaluateExpression(text);
    if (const double* value = std::get_if<double>(&v)) {
        if (!std::isfinite(*value))
            std::abort();
        engine::ExpressionValue rounded = engine::roundToFivePlaces(*value);
        if (const double* r = std::get_if<double>(&rounded))
            (void)engine::numberToText(*r);
    }
    if (std::optional<double> n = engine::readRowNumber(text)) {
        if (!std::isfinite(*n))
            std::abort();
        (void)engine::formatResult(*n);
    }
    return 0;
}
