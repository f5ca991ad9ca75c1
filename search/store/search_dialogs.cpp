#include "search/store/search_dialogs.h"

#include "search/match/file_names.h"

#include <cstring>

namespace search {

std::string registeredText(const std::string& extension, const std::string& program) {
    return "已登记：." + extension + " 文档今后用 " + displayPath(program) + " 打开。";
}

std::string removalRefusedText(const std::string& extension, int error) {
    return "没有删除 ." + extension + " 的登记：" + std::strerror(error);
}

RegisterResult registerThroughDialogs(const ProgramStore& store, SearchDialogs& dialogs) {
    std::optional<std::string> typed = dialogs.askExtensionWithRegistrations(store);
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
    else if (result == RegisterResult::Written)
        dialogs.tellRegistered(
            registeredText(ProgramStore::cleanExtension(*typed).value_or(*typed), *program));
    return result;
}

} // namespace search
