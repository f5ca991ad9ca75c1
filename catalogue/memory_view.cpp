#include "catalogue/memory_view.h"

#include "catalogue/calculator_session.h"

namespace catalogue {

void MemoryView::createRow(int row, int labelTop, int boxTop) {
    m_rows[row] = Row{labelTop, boxTop, false, {}, {}, false, {}};
}

void MemoryView::destroyRow(int row) {
    m_rows.erase(row);
}

void MemoryView::setRowCaption(int row, const std::string& caption) {
    if (auto it = m_rows.find(row); it != m_rows.end())
        it->second.caption = caption;
}

void MemoryView::showRow(int row) {
    if (auto it = m_rows.find(row); it != m_rows.end())
        it->second.visible = true;
}

void MemoryView::setRowStale(int row, bool stale) {
    if (auto it = m_rows.find(row); it != m_rows.end())
        it->second.stale = stale;
}

void MemoryView::setRowRefused(int row, const std::string& hint) {
    if (auto it = m_rows.find(row); it != m_rows.end())
        it->second.refused = hint;
}

std::string MemoryView::rowText(int row) const {
    auto it = m_rows.find(row);
    return it == m_rows.end() ? std::string() : it->second.text;
}

void MemoryView::setRowText(int row, const std::string& text) {
    auto it = m_rows.find(row);
    if (it == m_rows.end() || it->second.text == text)
        return;
    it->second.text = text;
    if (m_session)
        m_session->rowChanged();
}

} // namespace catalogue
