#include "catalogue/solved_case.h"

namespace catalogue {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string resultsText(const std::string& entry, const std::vector<std::string>& names,
                        const std::vector<std::string>& texts) {
    std::string out = entry + "\n";
    for (std::size_t i = 0; i < names.size() && i < texts.size(); ++i)
        out += names[i] + " = " + texts[i] + "\n";
    return out;
}

std::string resultsHtml(const std::string& entry, const std::vector<std::string>& names,
                        const std::vector<std::string>& texts) {
    std::string out = "<table><caption>" + escaped(entry) + "</caption>\n";
    for (std::size_t i = 0; i < names.size() && i < texts.size(); ++i)
        out += "<tr><td>" + escaped(names[i]) + "</td><td>" + escaped(texts[i]) + "</td></tr>\n";
    return out + "</table>\n";
}

} // namespace catalogue
