#pragma once

// The commands of qiaojiang-cli, each a function of what it was given.

#include "cli/command_line.h"

namespace cli {

int calcCommand(const Arguments& given);
int notesCommand(const Arguments& given);
int treeCommand(const Arguments& given);
int findFilesCommand(const Arguments& given);
int indexCommand(const Arguments& given);
int moveCommand(const Arguments& given);
int historyCommand(const Arguments& given);
int programsCommand(const Arguments& given);
// The extensions that have a program registered, for the completions of programs --remove.
std::vector<std::string> registeredExtensions();
int helpCommand(const Arguments& given);
int completeCommand(const Arguments& given);

} // namespace cli
