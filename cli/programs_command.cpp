// qiaojiang-cli programs: the programs registered to open documents by extension, as 打开程序
// keeps them, and forgetting one.
#include "cli/commands.h"

#include "search/store/program_store.h"

#include <cstring>
#include <iostream>

namespace cli {

std::vector<std::string> registeredExtensions() {
    std::vector<std::string> out;
    for (const search::Registration& r : search::ProgramStore::standard().registrations())
        out.push_back(r.extension);
    return out;
}

namespace {

// Why a typed text names no registration, as a usage error.
int unusable(const std::string& typed, const Command* command) {
    switch (search::ProgramStore::checkExtension(typed)) {
    case search::RegisterResult::ReservedExtension:
        return usageError("MRLJ is the file of the default folder, not an extension", command);
    case search::RegisterResult::UnsafeExtension:
        return usageError("\"" + typed + "\" is no extension: it holds a / or \\ or a control character",
                          command);
    default:
        return usageError("--remove needs an extension, such as pdf", command);
    }
}

} // namespace

// Every EXT is checked before any registration goes, so that a mistyped one removes nothing.
int programsCommand(const Arguments& given) {
    const Command* command = commandNamed("programs");
    if (!given.operands.empty())
        return usageError("programs takes no operand; --remove takes the EXT", command);
    const search::ProgramStore store = search::ProgramStore::standard();
    if (!given.has("remove")) {
        for (const search::Registration& r : store.registrations())
            std::cout << r.extension << '\t' << r.program << '\n';
        return 0;
    }
    for (const std::string& typed : given.all("remove"))
        if (!search::ProgramStore::cleanExtension(typed))
            return unusable(typed, command);
    int status = 0;
    for (const std::string& typed : given.all("remove")) {
        const std::string extension = *search::ProgramStore::cleanExtension(typed);
        int error = 0;
        const search::RemoveResult result = store.removeRegistration(typed, &error);
        if (result == search::RemoveResult::NotRegistered)
            std::cerr << "qiaojiang-cli: no program is registered for ." << extension << "\n";
        else if (result != search::RemoveResult::Removed)
            std::cerr << "qiaojiang-cli: the registration of ." << extension << " could not be removed from "
                      << store.folder() << ": " << std::strerror(error) << "\n";
        if (result != search::RemoveResult::Removed)
            status = 1;
    }
    return status;
}

} // namespace cli
