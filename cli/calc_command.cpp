// qiaojiang-cli calc: one request from the arguments, or one a line from standard input.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/node_names.h"

#include "catalogue/calculator_session.h"
#include "catalogue/memory_view.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace cli {

namespace {

enum Status { kSolved = 0, kRefused = 1, kBadRequest = kUsageError };

// One request: the node as typed, and what follows it.
struct Request {
    std::string node;
    std::vector<std::string> rest;
};

// The node a request names; a name that fits no node, or several, is said on stderr.
const catalogue::CatalogueNode* nodeOf(const std::string& typed, const Command* command) {
    const NodeLookup found = lookUpNode(typed);
    if (found.node)
        return found.node;
    if (found.all.empty()) {
        usageError("no catalogue node is named \"" + typed + "\"", command);
        return nullptr;
    }
    std::string names;
    for (const catalogue::CatalogueNode* n : found.all)
        names += " " + std::string(n->text);
    usageError("\"" + typed + "\" may name any of:" + names, command);
    return nullptr;
}

// strtod's reading of the number a text begins with, in the decimal form alone that the rows
// read: "0x10" is no 16 there (it reads as 0), so it is no number here. end is where it stops.
double leadingNumber(const std::string& text, char** end) {
    const std::size_t start = text.find_first_not_of(" \t+-");
    if (start != std::string::npos && text.compare(start, 1, "0") == 0 && start + 1 < text.size() &&
        (text[start + 1] == 'x' || text[start + 1] == 'X')) {
        *end = const_cast<char*>(text.c_str());
        return 0;
    }
    return std::strtod(text.c_str(), end);
}

// The number a row shows, when its whole text is one.
QJsonValue numberOf(const std::string& text) {
    if (text.empty())
        return QJsonValue::Null;
    char* end = nullptr;
    const double value = leadingNumber(text, &end);
    return end && *end == '\0' ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// With units: the number a row shows and the unit after it ("31.831 Ω": 31.831 and "Ω").
std::pair<QJsonValue, QJsonValue> numberAndUnit(const std::string& text) {
    char* end = nullptr;
    const double value = leadingNumber(text, &end);
    if (text.empty() || end == text.c_str())
        return {QJsonValue::Null, QJsonValue::Null};
    std::string unit(end);
    unit.erase(0, unit.find_first_not_of(" \t"));
    return {value, unit.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(utf8(unit))};
}

QJsonObject asJson(const std::string& node, const catalogue::CalculatorSession& session,
                   const catalogue::MemoryView& view, const std::vector<bool>& given) {
    QJsonArray rows;
    const std::vector<std::string> names = session.rowNames();
    for (const auto& [row, r] : view.rows()) {
        QJsonObject o;
        const std::size_t i = static_cast<std::size_t>(row - 1);
        o.insert(QStringLiteral("letter"), utf8(i < names.size() ? names[i] : session.rowLetter(row)));
        o.insert(QStringLiteral("caption"), utf8(r.caption));
        o.insert(QStringLiteral("text"), utf8(r.text));
        if (session.units().on) {
            const auto [number, unit] = numberAndUnit(r.text);
            o.insert(QStringLiteral("number"), number);
            o.insert(QStringLiteral("unit"), unit);
        } else {
            o.insert(QStringLiteral("number"), numberOf(r.text));
        }
        o.insert(QStringLiteral("given"), i < given.size() && given[i]);
        if (!r.refused.empty())
            o.insert(QStringLiteral("refused"), utf8(r.refused));
        rows.append(o);
    }
    QJsonObject out;
    out.insert(QStringLiteral("node"), utf8(node));
    out.insert(QStringLiteral("rows"), rows);
    if (!view.message().empty()) {
        QJsonObject refusal;
        refusal.insert(QStringLiteral("message"), utf8(view.message()));
        if (!view.messageHint().empty())
            refusal.insert(QStringLiteral("hint"), utf8(view.messageHint()));
        out.insert(QStringLiteral("refusal"), refusal);
    }
    return out;
}

// Selects the node, types the request into its rows, presses 计算, prints what the rows show.
Status solve(const Request& request, bool json, const catalogue::UnitsSetting& units,
             const Command* command) {
    const catalogue::CatalogueNode* node = nodeOf(request.node, command);
    if (!node)
        return kBadRequest;
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.setLengthUnit(units.length);
    session.setUnits(units.on);
    session.select(node->text);
    std::vector<bool> given(static_cast<std::size_t>(session.rowCount()), false);
    if (session.state().layout == engine::Layout::Expression) {
        if (request.rest.size() > 1) {
            usageError("\"" + std::string(node->text) + "\" takes one EXPRESSION", command);
            return kBadRequest;
        }
        view.setRowText(1, request.rest.empty() ? std::string() : request.rest[0]);
        given[0] = !request.rest.empty() && !request.rest[0].empty();
    } else {
        for (const std::string& a : request.rest) {
            const std::size_t eq = a.find('=');
            if (eq == std::string::npos) {
                usageError("expected LETTER=TEXT, got \"" + a + "\"", command);
                return kBadRequest;
            }
            const std::string letter = a.substr(0, eq);
            int row = 0;
            for (int i = 1; i <= session.rowCount(); ++i)
                if (session.rowLetter(i) == letter)
                    row = i;
            if (row == 0) {
                usageError("\"" + std::string(node->text) + "\" has no row " + letter, command);
                return kBadRequest;
            }
            view.setRowText(row, a.substr(eq + 1));
            given[static_cast<std::size_t>(row - 1)] = !a.substr(eq + 1).empty();
        }
    }
    session.compute();
    const bool refused = !view.message().empty();
    if (json) {
        printJsonLine(asJson(std::string(node->text), session, view, given));
        return refused ? kRefused : kSolved;
    }
    for (const auto& [row, r] : view.rows())
        std::cout << r.caption << "\t" << r.text << "\n";
    if (refused) {
        std::cerr << view.message() << "\n";
        // A row whose text was no value for it, and what it takes.
        for (const auto& [row, r] : view.rows())
            if (!r.refused.empty())
                std::cerr << session.rowLetter(row) << "=" << r.text << ": " << r.refused << "\n";
        if (!view.messageHint().empty())
            std::cerr << view.messageHint() << "\n";
    }
    return refused ? kRefused : kSolved;
}

// A line of the batch: the node, then LETTER=TEXT words, or for the expression layout the rest
// of the line as it stands.
Request requestOfLine(const std::string& line) {
    Request r;
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return r;
    std::size_t end = line.find_first_of(" \t", start);
    r.node = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t after =
        end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
    if (after == std::string::npos)
        return r;
    const NodeLookup found = lookUpNode(r.node);
    const bool expression = found.node && found.node->kind != catalogue::NodeKind::Calculator;
    if (expression) {
        std::string rest = line.substr(after);
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        r.rest.push_back(rest);
        return r;
    }
    std::istringstream words(line.substr(after));
    for (std::string w; words >> w;)
        r.rest.push_back(w);
    return r;
}

// calc -: every request in turn, each answered before the next is read; the status is the
// worst of them (a bad request above a refusal above a solve).
int batch(bool json, const catalogue::UnitsSetting& units, const Command* command) {
    int worst = kSolved;
    bool first = true;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A NUL would end the text wherever it is read as a string: what follows it would be
        // dropped without a word, and the request answered as another.
        if (line.find('\0') != std::string::npos) {
            std::cerr << "qiaojiang-cli: a request holds a NUL byte: not read\n";
            worst = kBadRequest;
            continue;
        }
        const Request request = requestOfLine(line);
        if (request.node.empty())
            continue;
        if (!json && !first)
            std::cout << "\n";
        first = false;
        worst = std::max<int>(worst, solve(request, json, units, command));
        std::cout.flush();
    }
    // Standard input that could not be read (closed, a folder, a failing disk) is no empty list
    // of requests.
    if (std::ferror(stdin)) {
        std::cerr << "qiaojiang-cli: the requests could not be read: " << std::strerror(errno) << "\n";
        return std::max<int>(worst, kRefused);
    }
    return worst;
}

} // namespace

int calcCommand(const Arguments& given) {
    const Command* command = commandNamed("calc");
    if (given.operands.empty())
        return usageError("calc needs a NODE, or - to read requests from standard input", command);
    // --length chooses the length unit of values with their units, and so turns them on.
    catalogue::UnitsSetting units{given.has("units") || given.has("length"), engine::LengthUnit::Millimetre};
    if (given.has("length")) {
        // Found by its text, as every option is, rather than through a key string made for it.
        const auto named = given.values.find("length");
        const std::string typed = named != given.values.end() ? named->second : std::string();
        std::optional<engine::LengthUnit> length = engine::lengthUnitNamed(typed);
        if (!length) {
            std::string symbols;
            for (engine::LengthUnit u : engine::kLengthUnits)
                symbols += " " + std::string(engine::symbolOf(u));
            return usageError("--length takes one of" + symbols + ", not \"" + typed + "\"", command);
        }
        units.length = *length;
    }
    if (given.operands[0] == "-") {
        if (given.operands.size() > 1)
            return usageError("calc - reads its requests from standard input alone", command);
        return batch(given.has("json"), units, command);
    }
    const Request request{given.operands[0], {given.operands.begin() + 1, given.operands.end()}};
    return solve(request, given.has("json"), units, command);
}

} // namespace cli
