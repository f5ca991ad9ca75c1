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
    const std::string& typed = given.values.at("remove");
    int error = 0;
    switch (store.removeRegistration(typed, &error)) {
    case search::RemoveResult::Removed:
        return 0;
    case search::RemoveResult::UnusableExtension:
        switch (search::ProgramStore::checkExtension(typed)) {
        case search::RegisterResult::ReservedExtension:
            return usageError("MRLJ is the file of the default folder, not an extension", command);
        case search::RegisterResult::UnsafeExtension:
            return usageError("\"" + typed + "\" is no extension: it holds a / or \\ or a control character",
                              command);
        default:
            return usageError("--remove needs an extension, such as pdf", command);
        }
    case search::RemoveResult::NotRegistered:
        std::cerr << "qiaojiang-cli: no program is registered for ."
                  << *search::ProgramStore::cleanExtension(typed) << "\n";
        return 1;
    case search::RemoveResult::RemoveFailed:
        std::cerr << "qiaojiang-cli: the registration of ." << *search::ProgramStore::cleanExtension(typed)
                  << " could not be removed from " << store.folder() << ": " << std::strerror(error) << "\n";
        return 1;
    }
    return 1;
}

} // namespace cli
