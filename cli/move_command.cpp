// qiaojiang-cli move: the search window's move, which never replaces and loses nothing.
#include "cli/commands.h"

#include "search/move/move_file.h"

#include <cstring>
#include <iostream>

namespace cli {

// Says why when it refuses, with the system's own words for a step it refused.
int moveCommand(const Arguments& given) {
    if (given.operands.size() != 2)
        return usageError("move takes a FILE and its NEWPATH", commandNamed("move"));
    const std::string& from = given.operands[0];
    search::MoveDetails details;
    const search::MoveResult result = search::moveFile(from, given.operands[1], {}, &details);
    if (result == search::MoveResult::Moved)
        return 0;
    std::cerr << "qiaojiang-cli: " << from << ": " << search::moveRefusal(result);
    if (details.error != 0)
        std::cerr << ": " << std::strerror(details.error);
    std::cerr << "\n";
    if (!details.keptAt.empty())
        std::cerr
            << "qiaojiang-cli: a newer file took its name meanwhile; the one that was to move is kept as "
            << details.keptAt << "\n";
    return 1;
}

} // namespace cli
