#pragma once

#include <string>
#include <vector>

namespace catalogue {

// One request of the calculator window that solved: the catalogue entry, the names of its rows
// (their letters; for the expression layout 算式 and 结果), the row texts as typed before the
// request and as they stood after it; when its values carried their units, the length unit it was
// solved in ("mm"), else nothing.
struct SolvedCase {
    std::string entry;
    std::vector<std::string> names;
    std::vector<std::string> typed;
    std::vector<std::string> results;
    std::string units = {};
};

// The rows as text for the clipboard: the entry's name, then one line per row, "F = 12.".
std::string resultsText(const std::string& entry, const std::vector<std::string>& names,
                        const std::vector<std::string>& texts);
// The same as an HTML table, for office programs.
std::string resultsHtml(const std::string& entry, const std::vector<std::string>& names,
                        const std::vector<std::string>& texts);

} // namespace catalogue
