/*
 * Turns the program's arguments into one call of a command's function, and writes the usage, help
 * and error texts around it. run looks up the first argument in the table from commands(), has
 * readArguments sort the rest into operands and options, and hands the result to the command. Help
 * and version are answered between those two steps, so a command's function never has to deal with
 * them. Problems go to stderr with status kUsageError, while requested help goes to stdout with
 * status 0.
 */
#include "cli/command_line.h"

#include "cli/commands.h"
#include "qiaojiang/version.h"
#include "search/match/file_names.h"

#include <cstring>
#include <iostream>
#include <optional>

namespace cli {

namespace {

constexpr std::string_view kProgram = "qiaojiang-cli";

bool isDigitOrPoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// The long names of the options an argument sets ("--all", "-0", "-0h"), when every one is an
// option of the command or one that every command has.
std::optional<std::vector<std::string_view>> optionsOf(const Command& command, const std::string& a) {
    // Reading a[1] relies on readArguments, which comes here only with at least two characters and
    // a leading minus. "-0h" is split into "0" and "h", which for find become "print0" and "help";
    // "--all" stays one name.
    std::vector<std::string_view> names;
    if (a[1] == '-')
        names.push_back(std::string_view(a).substr(2));
    else
        for (std::size_t i = 1; i < a.size(); ++i)
            names.push_back(std::string_view(a).substr(i, 1));
    std::vector<std::string_view> found;
    for (std::string_view name : names) {
        std::string_view longName;
        // The empty test matters because many options have an empty short name, which an empty
        // name would otherwise match.
        for (const Option& o : command.options)
            if (!name.empty() && (a[1] == '-' ? o.longName : o.shortName) == name)
                longName = o.longName;
        // The command's own options were tried first, so one of them could take over -h or -V. The
        // short forms count only after a single minus: "--h" is unknown.
        if (longName.empty() && (name == "help" || (a[1] != '-' && name == "h")))
            longName = "help";
        if (longName.empty() && (name == "version" || (a[1] != '-' && name == "V")))
            longName = "version";
        // One unknown letter rejects the whole group, so no part of it takes effect.
        if (longName.empty())
            return std::nullopt;
        found.push_back(longName);
    }
    return found;
}

// The option that takes a value named by an argument ("--length" or "--length=mm"), if any.
const Option* valuedOption(const Command& command, const std::string& a) {
    if (a.size() < 3 || a.compare(0, 2, "--") != 0)
        return nullptr;
    // For "--length=mm" the sign is at 8, so 6 characters are taken: "length". Without a sign,
    // npos - 2 is still a huge count, which substr cuts at the end of the text.
    const std::string_view name = std::string_view(a).substr(2, a.find('=') - 2);
    for (const Option& o : command.options)
        if (!o.valueName.empty() && o.longName == name)
            return &o;
    return nullptr;
}

// Reads a command's arguments: options anywhere, "--" ends them. Any other argument that looks
// like an option is a usage error, so that a mistyped option is never taken for an operand; a
// "-" alone, and a minus before a number or a point ("-3+2", "-.5"), are operands.
std::optional<Arguments> readArguments(const Command& command, const std::vector<std::string>& args,
                                       std::string& problem) {
    Arguments out;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& a = args[at];
        // Valued options are tried before flags because they may use up the next argument. After
        // "--" the lookup is skipped, so even "--length" is then an operand.
        const Option* valued = optionsEnded ? nullptr : valuedOption(command, a);
        if (valued) {
            // --length UNIT, or --length=UNIT
            const std::size_t eq = a.find('=');
            if (eq == std::string::npos && at + 1 == args.size()) {
                problem = "--" + std::string(valued->longName) + " needs a " + std::string(valued->valueName);
                return std::nullopt;
            }
            out.options.insert(std::string(valued->longName));
            // The next argument is taken whatever it looks like: "--length --json" gives length
            // the value "--json". "--length=" gives an empty value, not an error.
            const std::string value = eq == std::string::npos ? args[++at] : a.substr(eq + 1);
            out.values[std::string(valued->longName)] = value;
            out.repeated[std::string(valued->longName)].push_back(value);
        } else if (optionsEnded || a.size() < 2 || a[0] != '-') {
            out.operands.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (std::optional<std::vector<std::string_view>> names = optionsOf(command, a)) {
            // The flags are tried before the number test below. So "-0" is print0 for find, but
            // for calc, which has no such option, it goes on to become an operand.
            for (std::string_view n : *names)
                out.options.insert(std::string(n));
        } else if (a[1] != '-' && isDigitOrPoint(a[1])) {
            out.operands.push_back(a);
        } else {
            problem = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return out;
}

int version() {
    std::cout << kProgram << " " << app::kVersion << "\n";
    return 0;
}

// The global face: no command, or only -h/--help, -V/--version.
int runWithoutCommand(const std::vector<std::string>& args) {
    // An empty problem prints the usage alone, still with the error status.
    if (args.empty())
        return usageError("");
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::cout << usageText() << "See qiaojiang-cli(1).\n";
        return 0;
    }
    if (args.size() == 1 && (args[0] == "-V" || args[0] == "--version"))
        return version();
    return usageError("unknown command \"" + args[0] + "\"");
}

} // namespace

// The pointer leads into the static table, so it stays valid for the whole run and callers don't
// own it.
const Command* commandNamed(std::string_view name) {
    for (const Command& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

std::string usageText() {
    std::string text;
    bool first = true;
    for (const Command& c : commands()) {
        if (!c.listed)
            continue;
        for (std::string_view u : c.usages) {
            text += first ? "usage: " : "       ";
            text += std::string(kProgram) + " " + std::string(c.name) + (u.empty() ? "" : " ") +
                    std::string(u) + "\n";
            first = false;
        }
    }
    text += "       " + std::string(kProgram) + " -h | --help | -V | --version\n";
    return text;
}

std::string commandHelp(const Command& command) {
    std::string text;
    bool first = true;
    for (std::string_view u : command.usages) {
        text += first ? "usage: " : "       ";
        text += std::string(kProgram) + " " + std::string(command.name) + (u.empty() ? "" : " ") +
                std::string(u) + "\n";
        first = false;
    }
    text += "\n" + std::string(command.summary) + "\n";
    if (!command.options.empty()) {
        text += "\noptions:\n";
        for (const Option& o : command.options) {
            std::string names = o.shortName.empty() ? "    " : "-" + std::string(o.shortName) + ", ";
            names += o.longName.empty() ? "" : "--" + std::string(o.longName);
            names += o.valueName.empty() ? "" : " " + std::string(o.valueName);
            // Names are padded to 18 characters so that the help texts line up. "-0, --print0" has
            // 12 and gets 6 blanks; "    --exclude NAME" has exactly 18 and gets the minimum of
            // one.
            text += "  " + names + std::string(names.size() < 18 ? 18 - names.size() : 1, ' ') +
                    std::string(o.help) + "\n";
        }
    }
    return text;
}

void sayUnreadable(std::string_view path, int error) {
    std::cerr << kProgram << ": cannot read " << search::visibleText(path) << ": " << std::strerror(error)
              << "\n";
}

int usageError(std::string_view problem, const Command* command) {
    if (!problem.empty())
        std::cerr << kProgram << ": " << problem << "\n";
    // Keeps only the usage lines: the first blank line in the help stands before the summary, and
    // the + 1 keeps the last usage line's own line break. This needs each command to have at least
    // one usage.
    if (command)
        std::cerr << commandHelp(*command).substr(0, commandHelp(*command).find("\n\n") + 1);
    else
        std::cerr << usageText();
    return kUsageError;
}

int run(const std::vector<std::string>& args) {
    // A lone "-" is not sent there; it is looked up as a command name and reported as unknown.
    if (args.empty() || (args[0].size() > 1 && args[0][0] == '-'))
        return runWithoutCommand(args);
    const Command* command = commandNamed(args[0]);
    if (!command)
        return usageError("unknown command \"" + args[0] + "\"");
    std::string problem;
    std::optional<Arguments> given =
        readArguments(*command, std::vector<std::string>(args.begin() + 1, args.end()), problem);
    if (!given)
        return usageError(problem, command);
    // Tested after the parse, so an unknown option beside --help is still an error, but before the
    // command checks its operands, so "calc --help" works without a NODE.
    if (given->has("help")) {
        std::cout << commandHelp(*command);
        return 0;
    }
    if (given->has("version"))
        return version();
    return command->run(*given);
}

} // namespace cli
