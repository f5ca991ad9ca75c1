// qiaojiang-cli notes, tree and history: the catalogue and the calculator window's kept cases.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/node_names.h"

#include "catalogue/catalogue_data.h"
#include "catalogue/history.h"
#include "engine/letters.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>
#include <string>

namespace cli {

namespace {

// The node an operand names, or nothing after saying why.
const catalogue::CatalogueNode* namedNode(const std::string& typed, const Command* command) {
    // found.node is set when the lookup settles on one node. Otherwise found.all decides the
    // message: empty means that nothing fits, and more than one candidate is listed for the user
    // to choose from. The error is already on stderr when nullptr comes back, so a caller only has
    // to return kUsageError.
    const NodeLookup found = lookUpNode(typed);
    if (found.node)
        return found.node;
    // Each name brings its own leading blank, so the list can follow the colon directly. With no
    // candidates the string stays empty and the other message is used.
    std::string names;
    for (const catalogue::CatalogueNode* n : found.all)
        names += " " + std::string(n->text);
    usageError(found.all.empty() ? "no catalogue node is named \"" + typed + "\""
                                 : "\"" + typed + "\" may name any of:" + names,
               command);
    return nullptr;
}

// These words are the "kind" values of tree --json, so scripts that read that output depend on
// them. The switch has no default, which lets a compiler warn about a kind added without a word; a
// value outside the three ends in a null string.
QString kindName(catalogue::NodeKind kind) {
    switch (kind) {
    case catalogue::NodeKind::Category:
        return QStringLiteral("category");
    case catalogue::NodeKind::Calculator:
        return QStringLiteral("calculator");
    case catalogue::NodeKind::ReferenceSheet:
        return QStringLiteral("sheet");
    }
    return {};
}

} // namespace

int notesCommand(const Arguments& given) {
    const Command* command = commandNamed("notes");
    if (given.operands.size() != 1)
        return usageError("notes takes one NODE", command);
    const catalogue::CatalogueNode* node = namedNode(given.operands[0], command);
    if (!node)
        return kUsageError;
    // The entry is found by the node's own catalogue text, not by what was typed, so every
    // accepted way of naming a node leads to the same notes.
    const std::vector<std::string_view> lines =
        catalogue::notesLines(catalogue::findEntry(node->text).notes());
    if (given.has("json")) {
        QJsonArray a;
        for (std::string_view l : lines)
            a.append(utf8(l));
        QJsonObject o;
        // The catalogue's text again, so that a caller who typed a short form can see which node
        // answered.
        o.insert(QStringLiteral("node"), utf8(node->text));
        o.insert(QStringLiteral("lines"), a);
        printJsonLine(o);
        return 0;
    }
    for (std::string_view line : lines)
        std::cout << line << "\n";
    return 0;
}

int treeCommand(const Arguments& given) {
    if (!given.operands.empty())
        return usageError("tree takes no arguments", commandNamed("tree"));
    if (!given.has("json")) {
        // The indent is the only sign of the tree's shape in this form: a node at depth 2 is
        // printed after four blanks.
        for (const catalogue::CatalogueNode& n : catalogue::catalogueNodes())
            std::cout << std::string(2 * catalogue::nodeDepth(n), ' ') << n.text << "\n";
        return 0;
    }
    QJsonArray nodes;
    for (const catalogue::CatalogueNode& n : catalogue::catalogueNodes()) {
        QJsonObject o;
        o.insert(QStringLiteral("node"), utf8(n.text));
        o.insert(QStringLiteral("depth"), catalogue::nodeDepth(n));
        o.insert(QStringLiteral("kind"), kindName(n.kind));
        const catalogue::CatalogueEntry entry = catalogue::findEntry(n.text);
        // Only a node with a calculator has a letters array. The others get a null code and no
        // letters key at all, so a reader has to test code first.
        if (entry.calculator) {
            o.insert(QStringLiteral("code"), utf8(entry.calculator->calcCode));
            QJsonArray letters;
            // inputLetters is a single string. completeCommand splits it the same way, so the
            // array and the completions hold the same letters in the same order.
            for (const std::string& l : engine::splitCharacters(entry.calculator->inputLetters))
                letters.append(utf8(l));
            o.insert(QStringLiteral("letters"), letters);
        } else {
            o.insert(QStringLiteral("code"), QJsonValue::Null);
        }
        nodes.append(o);
    }
    printJsonLine(nodes);
    return 0;
}

// The calculator window's kept cases, newest first: time, entry, given rows, results.
int historyCommand(const Arguments& given) {
    const Command* command = commandNamed("history");
    if (given.operands.size() > 1)
        return usageError("history takes an optional NODE", command);
    // Stays empty when no NODE is given; the one call of entries() below serves both cases.
    std::string entry;
    if (given.operands.size() == 1) {
        const catalogue::CatalogueNode* node = namedNode(given.operands[0], command);
        if (!node)
            return kUsageError;
        entry = std::string(node->text);
    }
    const std::vector<catalogue::HistoryEntry> kept = catalogue::History().entries(entry);
    if (!given.has("json")) {
        for (const catalogue::HistoryEntry& e : kept)
            std::cout << catalogue::describe(e) << "\n";
        return 0;
    }
    // With no kept cases this still prints an empty array, whereas the text form prints nothing.
    QJsonArray cases;
    for (const catalogue::HistoryEntry& e : kept)
        cases.append(catalogue::toJson(e));
    printJsonLine(cases);
    return 0;
}

// The words the completion scripts offer: this program says them, so that they never drift from
// what it takes.
int completeCommand(const Arguments& given) {
    // Each branch tests the number of words along with the first one, so "letters" without a NODE
    // falls through to the usage error. An unknown node or command is no error: the status is 0
    // and no message disturbs the shell's prompt.
    const std::vector<std::string>& w = given.operands;
    if (w.size() == 1 && w[0] == "commands") {
        for (const Command& c : commands())
            if (c.listed)
                std::cout << c.name << "\n";
    } else if (w.size() == 1 && w[0] == "nodes") {
        for (const catalogue::CatalogueNode& n : catalogue::catalogueNodes())
            std::cout << n.text << "\n";
    } else if (w.size() == 2 && w[0] == "letters") {
        const NodeLookup found = lookUpNode(w[1]);
        // A name that fits no single node gives an empty entry, so the one test of calculator
        // below covers both that case and a node without rows.
        const catalogue::CatalogueEntry entry =
            found.node ? catalogue::findEntry(found.node->text) : catalogue::CatalogueEntry{};
        if (entry.calculator)
            for (const std::string& l : engine::splitCharacters(entry.calculator->inputLetters))
                std::cout << l << "=\n";
    } else if (w.size() == 2 && w[0] == "options") {
        if (const Command* c = commandNamed(w[1]))
            for (const Option& o : c->options)
                std::cout << "--" << o.longName << "\n";
        // Printed outside the loop because --help is in no command's option list; optionsOf adds
        // it for every command.
        std::cout << "--help\n";
    } else if (w.size() == 3 && w[0] == "values") {
        // The values an option takes (length: mm cm m in ft); nothing for an option without one.
        if (const Command* c = commandNamed(w[1]))
            for (const Option& o : c->options)
                if (o.longName == w[2]) {
                    // The fixed values come first, then those asked for at this moment. An option
                    // may have either kind, as --length and --remove do, and the name is compared
                    // without its dashes.
                    for (std::string_view v : o.values)
                        std::cout << v << "\n";
                    if (o.valuesNow)
                        for (const std::string& v : o.valuesNow())
                            std::cout << v << "\n";
                }
    } else {
        return usageError(
            "complete takes commands, nodes, letters NODE, options COMMAND or values COMMAND OPTION",
            commandNamed("complete"));
    }
    return 0;
}

} // namespace cli
