#pragma once

#include "catalogue/calculator_view.h"
#include "catalogue/solved_case.h"
#include "engine/solve.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace catalogue {

// Captions and the movie file of the calculator window.
inline constexpr std::string_view kInputCaptionPrefix = "请输入_";
inline constexpr std::string_view kExpressionCaption = "请输入算式";
inline constexpr std::string_view kExpressionResultCaption = "计算结果是";
inline constexpr std::string_view kFigureMovie = "/hsjs.lnk";
inline constexpr char kExpressionLetter = '_'; // the letters of the two-row layout
// The names of the two rows of the expression layout, where a result is copied or kept.
inline constexpr std::string_view kExpressionRowNames[] = {"算式", "结果"};

// Beside the known-conditions message: which rows the calculator solves from, "(F,a) (a,b)".
inline constexpr std::string_view kSolvableStart = "可求解的已知条件(其余各项留空)：";
inline constexpr std::string_view kSolvableEnd = "。组合无误时，请查证各数值。";

// While values carry their units, an input caption names the row's own unit: 请输入_C (µF).
inline constexpr std::string_view kUnitCaptionStart = " (";
inline constexpr std::string_view kUnitCaptionEnd = ")";
// Beside a row whose text was no value for it: what it takes.
inline constexpr std::string_view kRowTakesUnits = "此行的单位：";
inline constexpr std::string_view kRowTakesNumber = "此行只收数值，不带单位";

// Whether values carry their units, and the length unit in which lengths, areas and volumes are
// read when typed bare and written as results.
struct UnitsSetting {
    bool on = false;
    engine::LengthUnit length = engine::LengthUnit::Millimetre;
};

struct CalculatorDef;

// Rows are 30 pixels apart; a row's caption sits 3 pixels lower than its box.
inline constexpr int kRowPitch = 30;
inline constexpr int kLabelOffset = 6;
inline constexpr int kBoxOffset = 3;

// The calculator window's behaviour without the window: selecting a catalogue node, building
// and clearing the rows, the compute button, row changes and activation, all through the view.
class CalculatorSession {
public:
    explicit CalculatorSession(CalculatorView& view) : m_view(view) {}

    void select(std::string_view nodeText); // a click on a node of the catalogue
    void compute();                         // 计 算
    void clear();                           // 清 除
    void rowChanged();                      // any row's text changed
    void activate(std::string_view programFolder);

    // Told of every request that solves (no message), with the rows as given and as solved; in the
    // expression layout the result row is never given.
    void setOnSolved(std::function<void(const SolvedCase&)> onSolved) { m_onSolved = std::move(onSolved); }
    // The selected entry's node text, and the names of its rows.
    const std::string& entry() const { return m_entry; }
    std::vector<std::string> rowNames() const;
    // The rows as they stand, as text and as an HTML table, for the clipboard. An expression's
    // result only when it is the result of the expression beside it; while the expression is
    // refused, the message in its place.
    std::string resultsText() const;
    std::string resultsHtml() const;
    // Types texts into the rows, as a case from the history puts back its given values (in the
    // expression layout, the expression alone).
    void typeRows(const std::vector<std::string>& texts);
    // A kept case back into its rows: its given values, and the units it was kept with (a case
    // kept without units leaves the setting as it is).
    void typeCase(const SolvedCase& kept);

    // Values with their units (4.7k, 100nF, 3in): off, every row reads and shows as ever. Turning
    // them off writes a value typed with a unit as the plain number of the row's own unit;
    // choosing another length unit writes the lengths, areas and volumes shown in it.
    void setUnits(bool on);
    void setLengthUnit(engine::LengthUnit unit);
    const UnitsSetting& units() const { return m_units; }
    // The other units of its kind in which a row's value may be shown, while units are on and the
    // row holds a value with a unit; and the row's value written in one of them.
    std::vector<std::string> otherUnits(int row) const;
    void showInUnit(int row, std::string_view symbol);

    const engine::CalculatorState& state() const { return m_state; }
    int rowCount() const { return m_state.rowCount; }
    // The two rows of the expression calculator, for a reference sheet or a category node.
    bool expressionLayout() const { return m_state.layout == engine::Layout::Expression; }
    int previousRowCount() const { return m_previousRowCount; }
    // The letter that names row i (1-based), or an empty string.
    std::string rowLetter(int row) const;
    // The combinations of given rows that the selected calculator solves, by their letters, for
    // the known-conditions message; empty in the expression layout.
    std::string solvableHint() const;

private:
    void SJJS(); // builds the input rows of the selected calculator, each with its caption
    std::string inputCaption(int row) const;
    void applyUnits();
    void captionInputs();
    std::optional<engine::RowValue> rowValue(int row) const; // a row's value while units are on
    void rewrite(int row, const std::string& text);          // the session's writing of a shown value
    void unmarkRows();
    void setExpressionCaptions();

    std::vector<std::string> rowTexts() const;
    std::vector<std::string> copiedTexts() const;
    void write(int row, const std::string& text); // the session's own writing, no edit of the user's
    void showMessage(const std::string& message);
    void forgetResults();
    void rowsEditedAfterSolve();
    bool resultBelongsToExpression() const;
    void showWhetherResultIsStale();

    CalculatorView& m_view;
    engine::CalculatorState m_state;
    std::string m_entry;
    const CalculatorDef* m_def = nullptr;
    UnitsSetting m_units;
    std::vector<int> m_marked; // rows refused by the last request
    std::function<void(const SolvedCase&)> m_onSolved;
    int m_previousRowCount = 0;

    // What the last solve wrote into each row, and which rows it computed (they were blank before
    // it); kept until the user edits a row.
    struct Solve {
        std::vector<std::string> written;
        std::vector<bool> computed;
    };
    std::optional<Solve> m_solve;
    // The expression layout: the expression whose result row 2 was given, and that result.
    std::optional<std::pair<std::string, std::string>> m_result;
    std::string m_message;
    bool m_writing = false;
    int m_figure = 0; // the figure of the entry shown last
};

} // namespace catalogue
