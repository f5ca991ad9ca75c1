#pragma once

// The commands of qiaojiang-cli and how their arguments are read: options anywhere among the
// arguments, "--" ends them, -h/--help and -V/--version everywhere. One table of commands drives
// both the dispatch and the help.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kUsageError = 2;

struct Option {
    std::string_view shortName; // "0", or empty
    std::string_view longName;  // "print0", or empty
    std::string_view help;
    // An option that takes a value ("--length UNIT" or "--length=UNIT"): its name in the usage,
    // and the values it takes, for the completions.
    std::string_view valueName = {};
    std::vector<std::string_view> values = {};
    // Values known only when asked (the extensions registered now), for the completions.
    std::vector<std::string> (*valuesNow)() = nullptr;
};

// What one command was given: its operands in order, the long names of the options set, and the
// values of those that take one (the last given; every one given, in order, in `repeated`).
struct Arguments {
    std::vector<std::string> operands;
    std::set<std::string, std::less<>> options;
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, std::vector<std::string>, std::less<>> repeated;
    bool has(std::string_view longName) const { return options.count(longName) != 0; }
    std::vector<std::string> all(std::string_view longName) const {
        const auto it = repeated.find(longName);
        return it == repeated.end() ? std::vector<std::string>{} : it->second;
    }
};

struct Command {
    std::string_view name;
    std::vector<std::string_view> usages; // after "qiaojiang-cli NAME "
    std::string_view summary;
    std::vector<Option> options;
    int (*run)(const Arguments&);
    bool listed = true; // in the usage and the completions
};

const std::vector<Command>& commands();
const Command* commandNamed(std::string_view name);

// The usage of every command, or of one, as --help prints it.
std::string usageText();
std::string commandHelp(const Command& command);

// Says a usage problem on stderr, with the usage of the command when one is given; returns 2.
int usageError(std::string_view problem, const Command* command = nullptr);

// Says on stderr that a folder could not be read, and why. The name is the file system's, which
// anyone who can make a folder chooses: its control characters are shown as their pictures, so
// that a name cannot move or clear the terminal it is shown on.
void sayUnreadable(std::string_view path, int error);

// Runs the program's arguments (without its name): the whole command line.
int run(const std::vector<std::string>& args);

} // namespace cli
