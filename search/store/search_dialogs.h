#pragma once

#include "search/store/program_store.h"

#include <cstddef>
#include <optional>
#include <string>

namespace search {

// The questions the document search asks the user; nothing means cancelled. Paths are raw bytes.
class SearchDialogs {
public:
    virtual ~SearchDialogs() = default;
    // The extension prompt of the registration.
    virtual std::optional<std::string> askExtension() = 0;
    // The same prompt, from which the registrations kept in `store` can also be looked at and
    // removed. Only the prompt unless the dialogs show that list.
    virtual std::optional<std::string> askExtensionWithRegistrations(const ProgramStore& store) {
        (void)store;
        return askExtension();
    }
    // An executable program to open documents with.
    virtual std::optional<std::string> chooseProgram() = 0;
    // Where to move a document; the dialog opens on its present path.
    virtual std::optional<std::string> chooseMoveDestination(const std::string& from) = 0;
    // Tells, in the extension prompt's style, why a typed extension was not registered.
    virtual void refuseExtension(const std::string& why) = 0;
    // The folder to move several documents into, chosen once; the dialog opens on the first
    // one's folder. Nothing unless asked of the user.
    virtual std::optional<std::string> chooseMoveFolder(const std::string& first) {
        (void)first;
        return std::nullopt;
    }
    // Tells what a registration wrote (registeredText). Nothing unless shown to the user.
    virtual void tellRegistered(const std::string& what) { (void)what; }
    // Whether to open this many documents at once. No unless the user says so.
    virtual bool confirmOpenMany(std::size_t count) {
        (void)count;
        return false;
    }
};

// The list of the registrations, opened from the extension prompt.
inline constexpr const char* kRegistrationsButton = "已登记…";
inline constexpr const char* kRegistrationsTitle = "已登记的打开程序";
inline constexpr const char* kExtensionColumn = "后缀名";
inline constexpr const char* kProgramColumn = "打开程序";
inline constexpr const char* kNoRegistrationsText = "还没有登记任何打开程序。";

// "没有删除 .pdf 的登记：Permission denied": a removal the file system refused, with its reason.
std::string removalRefusedText(const std::string& extension, int error);

// "已登记：.pdf 文档今后用 /usr/bin/okular 打开。": the extension as registered, the program as a
// legible path.
std::string registeredText(const std::string& extension, const std::string& program);

// Registering a program: the extension prompt (from which the registrations can be looked at
// and removed), then the program dialog, then the store. An
// empty or cancelled prompt asks nothing more; an extension that cannot be registered is refused
// with its reason; a cancelled program dialog writes nothing, so an earlier registration is never
// lost to it; what was written is told.
RegisterResult registerThroughDialogs(const ProgramStore& store, SearchDialogs& dialogs);

} // namespace search
