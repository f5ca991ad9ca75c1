// qiaojiang-cli: the program's logic without windows, for scripts and for testing from outside.
#include "catalogue/calculator_session.h"
#include "catalogue/catalogue_data.h"
#include "catalogue/history.h"
#include "catalogue/memory_view.h"
#include "qiaojiang/version.h"
#include "search/file_names.h"
#include "search/folder_walk.h"
#include "search/move_file.h"
#include "search/name_match.h"
#include "search/search_session.h"
#include "search/search_texts.h"
#include "search/start_folder.h"

#include <sys/stat.h>

#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: qiaojiang-cli calc NODE [LETTER=TEXT ...]\n"
    "       qiaojiang-cli calc NODE EXPRESSION     (a reference sheet or a category)\n"
    "       qiaojiang-cli notes NODE\n"
    "       qiaojiang-cli tree\n"
    "       qiaojiang-cli find [--smart] TEXT [FOLDER]\n"
    "       qiaojiang-cli move FILE NEWPATH\n"
    "       qiaojiang-cli --help | --version\n";

int usage(std::string_view problem = {}) {
    if (!problem.empty())
        std::cerr << "qiaojiang-cli: " << problem << "\n";
    std::cerr << kUsage;
    return kUsageError;
}

int tree() {
    for (const catalogue::CatalogueNode& n : catalogue::catalogueNodes())
        std::cout << std::string(2 * catalogue::nodeDepth(n), ' ') << n.text << "\n";
    return 0;
}

int notes(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return usage("notes takes one NODE");
    if (!catalogue::findNode(args[0]))
        return usage("no catalogue node is named \"" + args[0] + "\"");
    for (std::string_view line : catalogue::notesLines(catalogue::findEntry(args[0]).notes()))
        std::cout << line << "\n";
    return 0;
}

int calc(const std::vector<std::string>& args) {
    if (args.empty())
        return usage("calc needs a NODE");
    if (!catalogue::findNode(args[0]))
        return usage("no catalogue node is named \"" + args[0] + "\"");
    catalogue::MemoryView view;
    catalogue::CalculatorSession session(view);
    view.attach(&session);
    session.select(args[0]);

    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (session.rowCount() == 2) {
        if (rest.size() > 1)
            return usage("\"" + args[0] + "\" takes one EXPRESSION");
        view.setRowText(1, rest.empty() ? std::string() : rest[0]);
    } else {
        for (const std::string& a : rest) {
            std::size_t eq = a.find('=');
            if (eq == std::string::npos)
                return usage("expected LETTER=TEXT, got \"" + a + "\"");
            std::string letter = a.substr(0, eq);
            int row = 0;
            for (int i = 1; i <= session.rowCount(); ++i)
                if (session.rowLetter(i) == letter)
                    row = i;
            if (row == 0)
                return usage("\"" + args[0] + "\" has no row " + letter);
            view.setRowText(row, a.substr(eq + 1));
        }
    }
    session.compute();
    for (const auto& [row, r] : view.rows())
        std::cout << r.caption << "\t" << r.text << "\n";
    if (!view.message().empty()) {
        std::cerr << view.message() << "\n";
        if (!view.messageHint().empty())
            std::cerr << view.messageHint() << "\n";
        return 1;
    }
    return 0;
}

int find(std::vector<std::string> args) {
    search::WalkOptions options;
    if (!args.empty() && args[0] == "--smart") {
        options.smart = true;
        args.erase(args.begin());
    }
    if (args.empty() || args.size() > 2)
        return usage("find takes a TEXT and an optional FOLDER");
    search::FindRequest request{args[0], std::nullopt, options.smart};
    if (args.size() == 2)
        request.folder = args[1];
    if (request.text.empty())
        return 0; // an empty text searches nothing
    search::FindOutcome outcome = search::find(request, search::ProgramStore::standard());
    if (outcome.folderMissing)
        return usage("\"" + outcome.folder + "\" is not a folder");
    for (const search::SearchResult& r : outcome.walk.results) {
        std::fwrite(r.path.data(), 1, r.path.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    // As find does: each folder that could not be read is named, and the run is not a success.
    for (const search::UnreadableFolder& u : outcome.walk.unreadable) {
        std::cerr << "qiaojiang-cli: cannot read ";
        std::cerr.write(u.path.data(), static_cast<std::streamsize>(u.path.size()));
        std::cerr << ": " << std::strerror(u.error) << "\n";
    }
    std::cerr << outcome.summary << "\n";
    return outcome.walk.unreadable.empty() ? 0 : 1;
}

// The calculator window's kept cases, newest first: time, entry, given rows, results.
int history(const std::vector<std::string>& args) {
    if (args.size() > 1)
        return usage("history takes an optional NODE");
    if (args.size() == 1 && !catalogue::findNode(args[0]))
        return usage("no catalogue node is named \"" + args[0] + "\"");
    for (const catalogue::HistoryEntry& e :
         catalogue::History().entries(args.empty() ? std::string() : args[0]))
        std::cout << catalogue::describe(e) << "\n";
    return 0;
}

// The search window's move: never replaces, loses nothing; says why when it refuses, with the
// system's own words for a step it refused.
int moveCommand(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return usage("move takes a FILE and its NEWPATH");
    search::MoveDetails details;
    search::MoveResult result = search::moveFile(args[0], args[1], {}, &details);
    if (result == search::MoveResult::Moved)
        return 0;
    std::cerr << "qiaojiang-cli: " << args[0] << ": " << search::moveRefusal(result);
    if (details.error != 0)
        std::cerr << ": " << std::strerror(details.error);
    std::cerr << "\n";
    if (!details.keptAt.empty())
        std::cerr
            << "qiaojiang-cli: a newer file took its name meanwhile; the one that was to move is kept as "
            << details.keptAt << "\n";
    return 1;
}

int run(std::vector<std::string> args) {
    if (args.empty())
        return usage();
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" && args.empty()) {
        std::cout << kUsage << "See qiaojiang-cli(1).\n";
        return 0;
    }
    if (command == "--version" && args.empty()) {
        std::cout << "qiaojiang-cli " << app::kVersion << "\n";
        return 0;
    }
    if (command == "calc")
        return calc(args);
    if (command == "notes")
        return notes(args);
    if (command == "find")
        return find(args);
    if (command == "move")
        return moveCommand(args);
    if (command == "history")
        return history(args);
    if (command == "tree")
        return args.empty() ? tree() : usage("tree takes no arguments");
    return usage("unknown command \"" + command + "\"");
}

} // namespace

int main(int argc, char** argv) {
    search::raiseDescriptorLimit();
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    // Output that could not be written (a full disk, say) makes the run a failure, whatever the
    // command: a script must not take a cut list or a missing result for a good one.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        std::cerr << "qiaojiang-cli: the output could not be written: " << std::strerror(errno) << "\n";
        return status == 0 ? 1 : status;
    }
    return status;
}
