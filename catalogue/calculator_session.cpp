#include "catalogue/calculator_session.h"

#include "catalogue/catalogue_data.h"
#include "engine/letters.h"

namespace catalogue {

void CalculatorSession::select(std::string_view nodeText) {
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
        m_state.inputLetters = std::string(d.inputLetters);
        m_state.rowCount = static_cast<int>(engine::splitCharacters(d.inputLetters).size());
        m_state.requiredKnowns = d.requiredKnowns;
        m_state.calcCode = std::string(d.calcCode);
    } else {
        // A reference sheet, or a category node: the two rows of the expression calculator.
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
    if (m_state.rowCount == 2)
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
    if (m_state.rowCount == 2) {
        for (std::string_view n : kExpressionRowNames)
            names.emplace_back(n);
        return names;
    }
    for (int i = 1; i <= m_state.rowCount; ++i)
        names.push_back(rowLetter(i));
    return names;
}

std::string CalculatorSession::resultsText() const {
    return catalogue::resultsText(m_entry, rowNames(), rowTexts());
}

std::string CalculatorSession::resultsHtml() const {
    return catalogue::resultsHtml(m_entry, rowNames(), rowTexts());
}

void CalculatorSession::typeRows(const std::vector<std::string>& texts) {
    clear();
    for (int i = 1; i <= m_state.rowCount && i <= static_cast<int>(texts.size()); ++i)
        m_view.setRowText(i, texts[static_cast<std::size_t>(i - 1)]);
}

void CalculatorSession::compute() {
    std::vector<std::string> texts = rowTexts();
    engine::ComputeOutcome outcome = engine::computeRequest(m_state, texts);
    for (const engine::RowWrite& w : outcome.writes) {
        if (w.caption) {
            m_view.setRowCaption(w.row, *w.caption);
            m_view.showRow(w.row);
        }
        m_view.setRowText(w.row, w.text);
    }
    if (!outcome.message.empty())
        m_view.setMessage(outcome.message);
    else if (!outcome.writes.empty() && m_onSolved)
        m_onSolved(SolvedCase{m_entry, rowNames(), std::move(texts), rowTexts()});
}

void CalculatorSession::clear() {
    for (int i = 1; i <= m_previousRowCount; ++i) {
        m_view.setRowCaption(i, inputCaption(i));
        m_view.showRow(i);
        m_view.setRowText(i, "");
    }
    if (m_state.rowCount == 2)
        setExpressionCaptions();
    m_view.setMessage("");
}

void CalculatorSession::rowChanged() {
    m_view.setMessage("");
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
