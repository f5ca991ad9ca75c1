#include "search/search_dialogs.h"

namespace search {

RegisterResult registerThroughDialogs(const ProgramStore& store, SearchDialogs& dialogs) {
    std::optional<std::string> typed = dialogs.askExtension();
    const RegisterResult check = ProgramStore::checkExtension(typed.value_or(""));
    if (check == RegisterResult::ReservedExtension)
        dialogs.refuseExtension(kReservedExtensionText);
    else if (check == RegisterResult::UnsafeExtension)
        dialogs.refuseExtension(kUnsafeExtensionText);
    if (check != RegisterResult::Written)
        return check;
    std::optional<std::string> program = dialogs.chooseProgram();
    if (!program)
        return RegisterResult::NoProgram;
    return store.registerProgram(*typed, *program);
}

} // namespace search
