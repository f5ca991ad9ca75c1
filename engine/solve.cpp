#include "engine/solve.h"

#include "engine/expression.h"
#include "engine/letters.h"
#include "engine/number_text.h"

namespace engine {

namespace {

ComputeOutcome knownConditionsFailure() {
    return {{}, std::string(kKnownConditionsMessage)};
}

// The two-row layout: row 1's expression, rounded to five places, into row 2; a small value that
// five places would lose or distort, in the scientific form. The value, unrounded, is the next
// expression's ans.
ComputeOutcome expressionRequest(CalculatorState& state, const std::vector<std::string>& rowTexts) {
    ExpressionValue v = evaluateExpression(
        rowTexts.empty() ? std::string_view() : std::string_view(rowTexts[0]), state.answer);
    if (const double* value = std::get_if<double>(&v)) {
        ExpressionValue rounded = roundToFivePlaces(*value);
        if (const double* r = std::get_if<double>(&rounded)) {
            state.answer = *value;
            return {{RowWrite{2, std::nullopt, smallValueText(*value, *r).value_or(numberToText(*r))}}, {}};
        }
    }
    return {{}, std::string(kExpressionMessage)};
}

} // namespace

ComputeOutcome computeRequest(CalculatorState& state, const std::vector<std::string>& rowTexts) {
    if (state.layout == Layout::Expression)
        return expressionRequest(state, rowTexts);
    if (state.layout != Layout::Calculator || state.rowCount < 2)
        return {};

    const int rows = std::min<int>(state.rowCount, static_cast<int>(state.valueSlots.size()) - 1);
    int givenCount = 0;
    std::string givenSlots;
    bool unreadable = false;
    std::vector<int> refused;
    for (int i = 1; i <= rows; ++i) {
        const std::string_view text =
            i <= static_cast<int>(rowTexts.size()) ? std::string_view(rowTexts[i - 1]) : "";
        std::optional<double> v;
        if (i <= static_cast<int>(state.rowUnits.size())) {
            const RowReading r = readRowValue(text, state.rowUnits[static_cast<std::size_t>(i - 1)]);
            if (const RowValue* value = std::get_if<RowValue>(&r))
                v = value->value;
            else if (std::get<ValueFault>(r) == ValueFault::NotForThisRow)
                refused.push_back(i);
        } else {
            v = readRowNumber(text);
        }
        // A number beyond the double range cannot be computed with.
        if (!v)
            unreadable = true;
        state.valueSlots[i] = v.value_or(0);
        if (state.valueSlots[i] > 0) {
            givenSlots += std::to_string(i);
            ++givenCount;
        }
    }
    state.knownKey = state.calcCode + givenSlots;
    if (!refused.empty())
        return {{}, std::string(kKnownConditionsMessage), std::move(refused)};
    if (unreadable || givenCount < state.requiredKnowns)
        return knownConditionsFailure();
    return FGSJS(state);
}

ComputeOutcome FGSJS(CalculatorState& state) {
    const SolveCase* c = findCase(state.knownKey, state.inputLetters);
    if (!c)
        return knownConditionsFailure();
    CaseSlots s;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = state.valueSlots[i];
    try {
        c->run(s);
    } catch (const CaseFailure&) {
        return knownConditionsFailure();
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        state.valueSlots[i] = s[i].value();
    return {XSCX(state), {}};
}

std::vector<RowWrite> XSCX(const CalculatorState& state) {
    std::vector<std::string> letters = splitCharacters(state.inputLetters);
    std::vector<RowWrite> writes;
    const int rows = std::min<int>(state.rowCount, static_cast<int>(state.valueSlots.size()) - 1);
    for (int i = 1; i <= rows; ++i) {
        std::string letter = i <= static_cast<int>(letters.size()) ? letters[i - 1] : "";
        const double v = state.valueSlots[i];
        writes.push_back({i, std::string(kResultCaptionStart) + letter + std::string(kResultCaptionEnd),
                          i <= static_cast<int>(state.rowUnits.size())
                              ? formatWithUnit(v, state.rowUnits[static_cast<std::size_t>(i - 1)])
                              : formatResult(v)});
    }
    return writes;
}

} // namespace engine
