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

// "已登记：.pdf 文档今后用 /usr/bin/okular 打开。": the extension as registered, the program as a
// legible path.
std::string registeredText(const std::string& extension, const std::string& program);

// Registering a program: the extension prompt, then the program dialog, then the store. An
// empty or cancelled prompt asks nothing more; an extension that cannot be registered is refused
// with its reason; a cancelled program dialog writes nothing, so an earlier registration is never
// lost to it; what was written is told.
RegisterResult registerThroughDialogs(const ProgramStore& store, SearchDialogs& dialogs);

} // namespace search
