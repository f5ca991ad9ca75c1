#pragma once

#include <string>

namespace catalogue {

// What the calculator logic needs of the calculator window. Rows are numbered from 1; positions
// are pixels within the rows panel. Setting a row's text counts as a change of that row, just as
// typing does, and the window reports it through CalculatorSession::rowChanged().
class CalculatorView {
public:
    virtual ~CalculatorView() = default;
    virtual void createRow(int row, int labelTop, int boxTop) = 0;
    virtual void destroyRow(int row) = 0;
    virtual void setRowCaption(int row, const std::string& caption) = 0;
    virtual void showRow(int row) = 0;
    virtual std::string rowText(int row) const = 0;
    virtual void setRowText(int row, const std::string& text) = 0;
    // A row whose text is no result of the rows beside it is drawn apart (grey), or again as usual.
    virtual void setRowStale(int row, bool stale) = 0;
    // A row whose text was no value for it is marked, with what it takes (a tooltip); an empty
    // hint takes the mark away.
    virtual void setRowRefused(int row, const std::string& hint) = 0;
    virtual void setMessage(const std::string& message) = 0;
    // Said beside the message, on request (a tooltip): what the user may give instead.
    virtual void setMessageHint(const std::string& hint) = 0;
    virtual void setNotes(const std::string& notes) = 0;
    virtual void setMovie(const std::string& path) = 0;
    virtual void setFrame(int frame) = 0;
};

} // namespace catalogue
