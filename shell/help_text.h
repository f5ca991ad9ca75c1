#pragma once

#include <span>
#include <string_view>

namespace shell {

// One line of the main window's help: printed after `indent` blank character positions.
struct HelpLine {
    int indent;
    std::string_view text;
};

std::span<const HelpLine> helpLines();

} // namespace shell
