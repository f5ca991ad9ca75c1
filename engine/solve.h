#pragma once

#include "engine/case_table.h"
#include "engine/units.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The program's fixed texts of the calculators.
inline constexpr std::string_view kKnownConditionsMessage = "     已知条件错误，请查证后输入！";
inline constexpr std::string_view kExpressionMessage = "     错误的表达式，请查证后输入！";
inline constexpr std::string_view kResultCaptionStart = "经计算 ";
inline constexpr std::string_view kResultCaptionEnd = "=";

// What the calculator window holds between selections and requests.
// How the window's rows are laid out: nothing selected yet, a calculator's rows, or the two rows
// of the expression calculator (a reference sheet or a category node).
enum class Layout { None, Calculator, Expression };

struct CalculatorState {
    Layout layout = Layout::None;
    int rowCount = 0; // 0 before any selection, 2 for the expression layout
    std::string inputLetters;
    std::string calcCode;
    int requiredKnowns = 0;
    ValueSlots valueSlots{};
    std::string knownKey;
    double answer = 0; // the expression calculator's last result, its name ans
    // While values carry their units: each row's dimension, in row order; its text is read into
    // the row's own unit and its result written with a unit. Empty: plain numbers, as ever.
    std::vector<RowUnit> rowUnits;
};

// One change a request makes to a row: a new caption (when set) and a new text.
struct RowWrite {
    int row = 0;
    std::optional<std::string> caption;
    std::string text;
};

// The outcome of one press of 计算: the rows to write, in order, then the message to show in the
// message line (empty: none). A failed request writes no row; refusedRows names the rows whose
// text was no value for them (a unit of another kind).
struct ComputeOutcome {
    std::vector<RowWrite> writes;
    std::string message;
    std::vector<int> refusedRows = {};
};

// The compute request. rowTexts holds the current text of rows 1 .. rowCount, in order.
ComputeOutcome computeRequest(CalculatorState& state, const std::vector<std::string>& rowTexts);

// The formula engine: runs the case for state.knownKey on state.valueSlots and, on success, writes every
// row back; on any refusal or fault, the known-conditions message and no rows.
ComputeOutcome FGSJS(CalculatorState& state);

// Result output: every row's result caption and value text from the slots.
std::vector<RowWrite> XSCX(const CalculatorState& state);

} // namespace engine
