#pragma once

#include "catalogue/calculator_session.h"
#include "catalogue/memory_view.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Typed = std::vector<std::pair<std::string, std::string>>;

// What one press of 计算 left on screen: each row's text by its letter, and the message line.
struct Screen {
    std::map<std::string, std::string> rows;
    std::vector<std::string> captions;
    std::string message;
};

// Selects a catalogue node, types each LETTER=TEXT into its row and presses 计算 once; with values
// carrying their units, when a setting is given.
inline Screen runCalculator(const std::string& node, const Typed& typed,
                            const catalogue::UnitsSetting& units = {}) {
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.setLengthUnit(units.length);
    session.setUnits(units.on);
    session.select(node);
    for (const auto& [letter, text] : typed)
        for (int i = 1; i <= session.rowCount(); ++i)
            if (session.rowLetter(i) == letter)
                view.setRowText(i, text);
    session.compute();
    Screen screen;
    for (const auto& [row, r] : view.rows()) {
        screen.rows[session.rowLetter(row)] = r.text;
        screen.captions.push_back(r.caption);
    }
    screen.message = view.message();
    return screen;
}

} // namespace testsupport
