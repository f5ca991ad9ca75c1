/*
 * Holds the table that ties each command name to its usage lines, summary, options and function,
 * and answers the help command from it. The dispatch, the option parser, the help texts and the
 * shell completions all read this one table, so a new command or option is added here and shows up
 * in each of them. Option values are either worked out once, when the table is built, or given as
 * a function that is called at completion time.
 */
#include "cli/commands.h"

#include "engine/units.h"
#include "search/match/file_types.h"

#include <iostream>

namespace cli {

namespace {

// Copied into each entry that offers it when the table is built, so commands() must not be called
// before this file's globals are set up; any call from main is late enough.
const Option kJson{"", "json", "machine-readable output (JSON)"};

// The table keeps these views until the program ends, so the text behind them has to last as long.
// The same holds for fileTypeWords.
std::vector<std::string_view> lengthUnitSymbols() {
    std::vector<std::string_view> symbols;
    for (engine::LengthUnit u : engine::kLengthUnits)
        symbols.push_back(engine::symbolOf(u));
    return symbols;
}

std::vector<std::string_view> fileTypeWords() {
    std::vector<std::string_view> words;
    // Both names of a type go in, side by side, so the completions offer either one.
    for (const search::FileTypeName& n : search::fileTypeNames()) {
        words.push_back(n.caption);
        words.push_back(n.alias);
    }
    return words;
}

} // namespace

const std::vector<Command>& commands() {
    // Built on the first call and never changed, which keeps pointers from commandNamed valid. The
    // fields are filled by position: "remove" needs the empty {} for its fixed values so that
    // registeredExtensions lands in valuesNow. It is written without parentheses because it is to
    // be called later, not now. Entries appear in the usage in this order, and the final false
    // hides "complete" from it.
    static const std::vector<Command> table = {
        {"calc",
         {"[--json] [--units] [--length UNIT] NODE [LETTER=TEXT ...]",
          "[--json] NODE EXPRESSION     (a reference sheet or a category)",
          "[--json] [--units] [--length UNIT] -     (one request a line from standard input)"},
         "Selects the catalogue node NODE (its text, or its pinyin, whole or by initials), types each TEXT "
         "into the row named LETTER and presses 计算 once; prints one line per row, caption<TAB>text.",
         {kJson,
          {"", "units", "values with their units (4.7k, 100nF, 3in), results with units"},
          {"", "length", "the length unit of --units: mm (the default), cm, m, in or ft", "UNIT",
           lengthUnitSymbols()}},
         calcCommand},
        {"notes", {"[--json] NODE"}, "Prints the notes that selecting NODE shows.", {kJson}, notesCommand},
        {"tree",
         {"[--json]"},
         "Prints the 96 catalogue nodes in order, two blanks per depth.",
         {kJson},
         treeCommand},
        {"find",
         {"[--smart] [-0] [--all] [--index] [--long] [--type TYPE] [--exclude NAME|PATH ...] TEXT [FOLDER]"},
         "Prints the full path of every file below FOLDER whose name contains TEXT, in result order.",
         {{"", "smart", "keywords in any order, Han characters also by pinyin"},
          {"0", "print0", "end each path with a NUL, not a line break (for xargs -0)"},
          {"", "all", "every match, not only the first 3001"},
          {"", "index", "answer from FOLDER's index, checked first (built if there is none)"},
          {"l", "long", "size in bytes, time of last change and path, tab-separated"},
          {"", "type",
           "only files of one kind: 全部 文档 图纸 图片 压缩包 (or all documents drawings pictures archives)",
           "TYPE", fileTypeWords()},
          {"", "exclude",
           "never enter folders of this name anywhere, or this folder (a PATH has a /); repeatable", "NAME"}},
         findFilesCommand},
        {"index",
         {"FOLDER"},
         "Builds the index of FOLDER's tree, or brings the one kept up to date; prints the count and the "
         "time.",
         {},
         indexCommand},
        {"move",
         {"FILE NEWPATH"},
         "Moves FILE to NEWPATH as the search window does, never replacing anything.",
         {},
         moveCommand},
        {"history",
         {"[--json] [NODE]"},
         "Prints the cases the calculator window kept, newest first.",
         {kJson},
         historyCommand},
        {"programs",
         {"[--remove EXT ...]"},
         "Prints the programs registered to open documents (打开程序), one a line: extension<TAB>program; "
         "--remove forgets the one for each EXT.",
         {{"",
           "remove",
           "forget the program registered for EXT, in any case of its letters",
           "EXT",
           {},
           registeredExtensions}},
         programsCommand},
        {"help", {"[COMMAND]"}, "Prints the usage of every command, or of one.", {}, helpCommand},
        {"complete",
         {"commands | nodes | letters NODE | options COMMAND | values COMMAND OPTION (its long name)"},
         "The words the shell completions offer, one a line.",
         {},
         completeCommand,
         false},
    };
    return table;
}

int helpCommand(const Arguments& given) {
    if (given.operands.empty()) {
        std::cout << usageText() << "See qiaojiang-cli(1).\n";
        return 0;
    }
    // Two or more operands are treated like an unknown name. An unlisted command is still found
    // here, so "help complete" prints its help.
    const Command* command = given.operands.size() == 1 ? commandNamed(given.operands[0]) : nullptr;
    // The names in this message are written out by hand, so a change to the table has to be
    // repeated here.
    if (!command)
        return usageError("help takes one COMMAND: calc, notes, tree, find, index, move, history, programs");
    std::cout << commandHelp(*command);
    return 0;
}

} // namespace cli
