// qiaojiang-cli: the program's logic without windows, for scripts and for testing from outside.
#include "cli/command_line.h"
#include "search/walk/folder_walk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    search::raiseDescriptorLimit();
    const int status = cli::run(std::vector<std::string>(argv + 1, argv + argc));
    // Output that could not be written (a full disk, say) makes the run a failure, whatever the
    // command: a script must not take a cut list or a missing result for a good one.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        std::cerr << "qiaojiang-cli: the output could not be written: " << std::strerror(errno) << "\n";
        return status == 0 ? 1 : status;
    }
    return status;
}
