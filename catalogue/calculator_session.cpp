#include "catalogue/calculator_session.h"

#include "catalogue/catalogue_data.h"
#include "engine/case_table.h"
#include "engine/letters.h"

namespace catalogue {

void CalculatorSession::select(std::string_view nodeText) {
    forgetResults();
    m_message.clear();
    if (m_previousRowCount > 1) {
        for (int i = 1; i <= m_previousRowCount; ++i)
            m_view.destroyRow(i);
    }
    m_entry = std::string(nodeText);
    CatalogueEntry entry = findEntry(nodeText);
    if (!entry.empty()) {
        m_view.setNotes(notesText(entry.notes()));
        m_view.setFrame(entry.figureFrame());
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

void CalculatorSession::compute() {
    std::vector<std::string> texts = rowTexts();
    engine::ComputeOutcome outcome = engine::computeRequest(m_state, texts);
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
            m_onSolved(SolvedCase{m_entry, rowNames(), std::move(texts), rowTexts()});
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
    showMessage("");
    showWhetherResultIsStale();
}

void CalculatorSession::rowChanged() {
    showMessage("");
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
    m_view.setFrame(0);
}

std::string CalculatorSession::rowLetter(int row) const {
    std::vector<std::string> letters = engine::splitCharacters(m_state.inputLetters);
    return row >= 1 && row <= static_cast<int>(letters.size()) ? letters[row - 1] : std::string();
}

std::string CalculatorSession::inputCaption(int row) const {
    return std::string(kInputCaptionPrefix) + rowLetter(row);
}

void CalculatorSession::setExpressionCaptions() {
    m_view.setRowCaption(1, std::string(kExpressionCaption));
    m_view.setRowCaption(2, std::string(kExpressionResultCaption));
}

} // namespace catalogue
