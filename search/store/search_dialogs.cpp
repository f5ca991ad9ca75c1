#include "search/store/search_dialogs.h"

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
    const RegisterResult result = store.registerProgram(*typed, *program);
    // Said, or the next document of the type would open as if nothing had been chosen.
    if (result == RegisterResult::WriteFailed)
        dialogs.refuseExtension(store.available() ? kProgramNotSaved : kNoStoreText);
    return result;
}

} // namespace search
