#include "search/search_dialogs.h"

namespace search {

RegisterResult registerThroughDialogs(const ProgramStore& store, SearchDialogs& dialogs) {
    std::optional<std::string> typed = dialogs.askExtension();
    if (!typed || !ProgramStore::cleanExtension(*typed))
        return store.registerProgram(typed.value_or(""), "");
    std::optional<std::string> program = dialogs.chooseProgram();
    if (!program)
        return RegisterResult::NoProgram;
    return store.registerProgram(*typed, *program);
}

} // namespace search
