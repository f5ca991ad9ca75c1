#pragma once

#include "catalogue/calculator_view.h"

#include <map>
#include <string>

namespace catalogue {

class CalculatorSession;

// A calculator window held in memory: for qiaojiang-cli and for tests. Like the real window, a
// change of a row's text clears the message line.
class MemoryView : public CalculatorView {
public:
    struct Row {
        int labelTop = 0;
        int boxTop = 0;
        bool visible = false;
        std::string caption;
        std::string text;
        bool stale = false;
        std::string refused; // the hint of a refused row, empty when it is not marked
    };

    void attach(CalculatorSession* session) { m_session = session; }

    void createRow(int row, int labelTop, int boxTop) override;
    void destroyRow(int row) override;
    void setRowCaption(int row, const std::string& caption) override;
    void showRow(int row) override;
    std::string rowText(int row) const override;
    void setRowText(int row, const std::string& text) override;
    void setRowStale(int row, bool stale) override;
    void setRowRefused(int row, const std::string& hint) override;
    void setMessage(const std::string& message) override { m_message = message; }
    void setMessageHint(const std::string& hint) override { m_hint = hint; }
    void setNotes(const std::string& notes) override { m_notes = notes; }
    void setMovie(const std::string& path) override { m_movie = path; }
    void setFrame(int frame) override { m_frame = frame; }

    const std::map<int, Row>& rows() const { return m_rows; }
    const std::string& message() const { return m_message; }
    const std::string& messageHint() const { return m_hint; }
    const std::string& notes() const { return m_notes; }
    const std::string& movie() const { return m_movie; }
    int frame() const { return m_frame; }

private:
    CalculatorSession* m_session = nullptr;
    std::map<int, Row> m_rows;
    std::string m_message;
    std::string m_hint;
    std::string m_notes;
    std::string m_movie;
    int m_frame = 0;
};

} // namespace catalogue
