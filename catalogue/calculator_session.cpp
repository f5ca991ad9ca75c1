#include "catalogue/calculator_session.h"

#include "catalogue/catalogue_data.h"
#include "engine/case_table.h"
#include "engine/letters.h"
#include "engine/number_text.h"

#include <cmath>

namespace catalogue {

void CalculatorSession::select(std::string_view nodeText) {
    forgetResults();
    m_message.clear();
    if (m_previousRowCount > 1) {
        for (int i = 1; i <= m_previousRowCount; ++i)
            m_view.destroyRow(i);
    }
    m_entry = std::string(nodeText);
    m_marked.clear();
    CatalogueEntry entry = findEntry(nodeText);
    m_def = entry.calculator;
    if (!entry.empty()) {
        m_view.setNotes(notesText(entry.notes()));
        m_figure = entry.figure();
        m_view.setFrame(m_figure);
    }
    if (entry.calculator) {
        const CalculatorDef& d = *entry.calculator;
        m_state.layout = engine::Layout::Calculator;
        m_state.inputLetters = std::string(d.inputLetters);
        m_state.rowCount = static_cast<int>(engine::splitCharacters(d.inputLetters).size());
        m_state.requiredKnowns = d.requiredKnowns;
        m_state.calcCode = std::string(d.calcCode);
    } else {
        // A reference sheet, or a category node: the two rows of the expression calculator.
        m_state.layout = engine::Layout::Expression;
        m_state.rowCount = 2;
        m_state.inputLetters.assign(1, kExpressionLetter);
    }
    applyUnits();
    SJJS();
    m_previousRowCount = m_state.rowCount;
}

void CalculatorSession::SJJS() {
    for (int i = 1; i <= m_state.rowCount; ++i) {
        m_view.createRow(i, kRowPitch * (i - 1) + kLabelOffset, kRowPitch * (i - 1) + kBoxOffset);
        m_view.setRowCaption(i, inputCaption(i));
        m_view.showRow(i);
    }
    if (expressionLayout())
        setExpressionCaptions();
}

std::vector<std::string> CalculatorSession::rowTexts() const {
    std::vector<std::string> texts;
    for (int i = 1; i <= m_state.rowCount; ++i)
        texts.push_back(m_view.rowText(i));
    return texts;
}

std::vector<std::string> CalculatorSession::rowNames() const {
    std::vector<std::string> names;
    if (expressionLayout()) {
        for (std::string_view n : kExpressionRowNames)
            names.emplace_back(n);
        return names;
    }
    for (int i = 1; i <= m_state.rowCount; ++i)
        names.push_back(rowLetter(i));
    return names;
}

// A result row that is not the result of the expression beside it is copied empty, or as the
// message while the expression stands refused.
std::vector<std::string> CalculatorSession::copiedTexts() const {
    std::vector<std::string> texts = rowTexts();
    if (expressionLayout() && !resultBelongsToExpression()) {
        std::size_t text = m_message.find_first_not_of(' ');
        texts[1] = text == std::string::npos ? std::string() : m_message.substr(text);
    }
    return texts;
}

std::string CalculatorSession::resultsText() const {
    return catalogue::resultsText(m_entry, rowNames(), copiedTexts());
}

std::string CalculatorSession::resultsHtml() const {
    return catalogue::resultsHtml(m_entry, rowNames(), copiedTexts());
}

void CalculatorSession::typeRows(const std::vector<std::string>& texts) {
    clear();
    const int rows = expressionLayout() ? 1 : m_state.rowCount;
    for (int i = 1; i <= rows && i <= static_cast<int>(texts.size()); ++i)
        m_view.setRowText(i, texts[static_cast<std::size_t>(i - 1)]);
}

namespace {

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

void CalculatorSession::typeCase(const SolvedCase& kept) {
    if (std::optional<engine::LengthUnit> length = engine::lengthUnitNamed(kept.units)) {
        m_units = {true, *length};
        applyUnits();
    }
    typeRows(kept.typed);
}

void CalculatorSession::compute() {
    std::vector<std::string> texts = rowTexts();
    unmarkRows();
    engine::ComputeOutcome outcome = engine::computeRequest(m_state, texts);
    for (int row : outcome.refusedRows) {
        const engine::RowUnit& unit = m_state.rowUnits[static_cast<std::size_t>(row - 1)];
        std::string hint(unit.plain() ? kRowTakesNumber : kRowTakesUnits);
        std::string_view between;
        for (const engine::Unit& u : engine::unitsOf(unit.quantity)) {
            hint += std::string(between) + std::string(u.symbol);
            between = " ";
        }
        m_view.setRowRefused(row, hint);
        m_marked.push_back(row);
    }
    for (const engine::RowWrite& w : outcome.writes) {
        if (w.caption) {
            m_view.setRowCaption(w.row, *w.caption);
            m_view.showRow(w.row);
        }
        write(w.row, w.text);
    }
    if (!outcome.message.empty()) {
        showMessage(outcome.message);
    } else if (!outcome.writes.empty()) {
        if (expressionLayout()) {
            m_result = {texts[0], m_view.rowText(2)};
            texts[1].clear(); // the old result was not given
        } else {
            Solve solve{rowTexts(), {}};
            for (const std::string& t : texts)
                solve.computed.push_back(blank(t));
            m_solve = std::move(solve);
        }
        if (m_onSolved)
            m_onSolved(SolvedCase{m_entry, rowNames(), std::move(texts), rowTexts(),
                                  m_state.rowUnits.empty() ? std::string()
                                                           : std::string(engine::symbolOf(m_units.length))});
    }
    showWhetherResultIsStale();
}

void CalculatorSession::clear() {
    forgetResults();
    for (int i = 1; i <= m_previousRowCount; ++i) {
        m_view.setRowCaption(i, inputCaption(i));
        m_view.showRow(i);
        write(i, "");
    }
    if (expressionLayout())
        setExpressionCaptions();
    unmarkRows();
    showMessage("");
    showWhetherResultIsStale();
}

void CalculatorSession::rowChanged() {
    showMessage("");
    unmarkRows();
    if (m_writing)
        return;
    if (m_solve)
        rowsEditedAfterSolve();
    showWhetherResultIsStale();
}

// The user changed a row after a solve: the rows the solve computed, still as it wrote them, are
// emptied, so that the next 计 算 solves from what the user gave and changed; every caption is an
// input caption again. A row the user typed, or has now typed over, keeps its text.
void CalculatorSession::rowsEditedAfterSolve() {
    Solve solve = std::move(*m_solve);
    m_solve.reset();
    for (int i = 1; i <= m_state.rowCount && i <= static_cast<int>(solve.written.size()); ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        if (solve.computed[at] && m_view.rowText(i) == solve.written[at])
            write(i, "");
        m_view.setRowCaption(i, inputCaption(i));
    }
}

void CalculatorSession::write(int row, const std::string& text) {
    const bool wasWriting = m_writing;
    m_writing = true;
    m_view.setRowText(row, text);
    m_writing = wasWriting;
}

void CalculatorSession::showMessage(const std::string& message) {
    m_message = message;
    m_view.setMessage(message);
    m_view.setMessageHint(message == engine::kKnownConditionsMessage ? solvableHint() : std::string());
}

std::string CalculatorSession::solvableHint() const {
    if (expressionLayout())
        return {};
    std::string combinations;
    for (const std::string& rows : engine::solvableRows(m_state.calcCode, m_state.inputLetters)) {
        std::string letters;
        for (char row : rows)
            letters += (letters.empty() ? "" : ",") + rowLetter(row - '0');
        combinations += (combinations.empty() ? "(" : " (") + letters + ")";
    }
    if (combinations.empty())
        return {};
    return std::string(kSolvableStart) + combinations + std::string(kSolvableEnd);
}

void CalculatorSession::forgetResults() {
    m_solve.reset();
    m_result.reset();
}

bool CalculatorSession::resultBelongsToExpression() const {
    return m_result && m_result->first == m_view.rowText(1) && m_result->second == m_view.rowText(2);
}

// In the expression layout, a result row that holds a text which is not the result of the
// expression beside it (an old result beside a new or refused expression) is drawn as stale.
void CalculatorSession::showWhetherResultIsStale() {
    if (expressionLayout())
        m_view.setRowStale(2, !m_view.rowText(2).empty() && !resultBelongsToExpression());
}

void CalculatorSession::activate(std::string_view programFolder) {
    m_view.setMovie(std::string(programFolder) + std::string(kFigureMovie));
    // The figure of the entry shown last, not frame 0: an empty panel beside its notes and rows
    // looked broken (0 before anything was chosen).
    m_view.setFrame(m_figure);
}

std::string CalculatorSession::rowLetter(int row) const {
    std::vector<std::string> letters = engine::splitCharacters(m_state.inputLetters);
    return row >= 1 && row <= static_cast<int>(letters.size()) ? letters[row - 1] : std::string();
}

std::string CalculatorSession::inputCaption(int row) const {
    std::string caption = std::string(kInputCaptionPrefix) + rowLetter(row);
    if (row >= 1 && row <= static_cast<int>(m_state.rowUnits.size())) {
        const engine::RowUnit& unit = m_state.rowUnits[static_cast<std::size_t>(row - 1)];
        if (!unit.plain())
            caption +=
                std::string(kUnitCaptionStart) + std::string(unit.own.symbol) + std::string(kUnitCaptionEnd);
    }
    return caption;
}

void CalculatorSession::applyUnits() {
    m_state.rowUnits.clear();
    if (!m_units.on || !m_def || expressionLayout())
        return;
    for (char kind : m_def->kinds)
        m_state.rowUnits.push_back(engine::rowUnitOfKind(kind, m_units.length).value_or(engine::RowUnit{}));
}

// The rows that show input captions (none while they show a solve's results) name their units anew.
void CalculatorSession::captionInputs() {
    if (expressionLayout() || m_solve)
        return;
    for (int i = 1; i <= m_state.rowCount; ++i)
        m_view.setRowCaption(i, inputCaption(i));
}

std::optional<engine::RowValue> CalculatorSession::rowValue(int row) const {
    if (row < 1 || row > static_cast<int>(m_state.rowUnits.size()) || blank(m_view.rowText(row)))
        return std::nullopt;
    const std::string text = m_view.rowText(row);
    const engine::RowReading r =
        engine::readRowValue(text, m_state.rowUnits[static_cast<std::size_t>(row - 1)]);
    const engine::RowValue* value = std::get_if<engine::RowValue>(&r);
    if (!value)
        return std::nullopt;
    engine::RowValue v = *value;
    // A row that still shows what the last solve wrote has its value to more digits than it shows.
    if (m_solve && row <= static_cast<int>(m_solve->written.size()) &&
        m_solve->written[static_cast<std::size_t>(row - 1)] == text &&
        std::isfinite(m_state.valueSlots[static_cast<std::size_t>(row)]))
        v.value = m_state.valueSlots[static_cast<std::size_t>(row)];
    return v;
}

// A shown value written anew in another form is no edit of the user's: a solve's results stay
// results.
void CalculatorSession::rewrite(int row, const std::string& text) {
    write(row, text);
    if (m_solve && row <= static_cast<int>(m_solve->written.size()))
        m_solve->written[static_cast<std::size_t>(row - 1)] = text;
}

void CalculatorSession::unmarkRows() {
    for (int row : m_marked)
        m_view.setRowRefused(row, "");
    m_marked.clear();
}

void CalculatorSession::setUnits(bool on) {
    if (m_units.on == on)
        return;
    if (!on) {
        // What was typed with a unit stays the same value, now as a plain number.
        for (int i = 1; i <= static_cast<int>(m_state.rowUnits.size()); ++i)
            if (std::optional<engine::RowValue> v = rowValue(i); v && v->withUnit)
                rewrite(i, engine::formatResult(v->value));
    }
    m_units.on = on;
    applyUnits();
    unmarkRows();
    captionInputs();
}

void CalculatorSession::setLengthUnit(engine::LengthUnit unit) {
    if (m_units.length == unit)
        return;
    std::vector<std::pair<int, std::string>> shown;
    for (int i = 1; i <= static_cast<int>(m_state.rowUnits.size()); ++i) {
        const engine::RowUnit& old = m_state.rowUnits[static_cast<std::size_t>(i - 1)];
        const std::optional<engine::RowUnit> next =
            engine::rowUnitOfKind(m_def->kinds[static_cast<std::size_t>(i - 1)], unit);
        // A value too large for the new unit keeps its own, so that it still reads as the same value.
        if (std::optional<engine::RowValue> v = rowValue(i); v && next && next->own.symbol != old.own.symbol)
            shown.emplace_back(i, engine::formatInUnit(v->value, old, next->own.symbol)
                                      .value_or(engine::formatWithUnit(v->value, old)));
    }
    // The slots hold the last request's values in the row's units: they follow.
    for (int i = 1; i <= static_cast<int>(m_state.rowUnits.size()); ++i) {
        const engine::RowUnit& old = m_state.rowUnits[static_cast<std::size_t>(i - 1)];
        if (const std::optional<engine::RowUnit> next =
                engine::rowUnitOfKind(m_def->kinds[static_cast<std::size_t>(i - 1)], unit))
            m_state.valueSlots[static_cast<std::size_t>(i)] *= old.own.size / next->own.size;
    }
    m_units.length = unit;
    applyUnits();
    for (const auto& [row, text] : shown)
        rewrite(row, text);
    captionInputs();
}

std::vector<std::string> CalculatorSession::otherUnits(int row) const {
    std::vector<std::string> units;
    const std::optional<engine::RowValue> v = rowValue(row);
    if (!v)
        return units;
    for (const engine::Unit& u :
         engine::unitsOf(m_state.rowUnits[static_cast<std::size_t>(row - 1)].quantity))
        if (u.symbol != v->unit)
            units.emplace_back(u.symbol);
    return units;
}

void CalculatorSession::showInUnit(int row, std::string_view symbol) {
    const std::optional<engine::RowValue> v = rowValue(row);
    if (!v)
        return;
    if (std::optional<std::string> text =
            engine::formatInUnit(v->value, m_state.rowUnits[static_cast<std::size_t>(row - 1)], symbol))
        rewrite(row, *text);
}

void CalculatorSession::setExpressionCaptions() {
    m_view.setRowCaption(1, std::string(kExpressionCaption));
    m_view.setRowCaption(2, std::string(kExpressionResultCaption));
}

} // namespace catalogue
