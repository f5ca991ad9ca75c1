#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What a start of the program asks for: the window to open at, a folder to search from (for this
// showing only, not saved as the default), and the activation token the desktop gave the start,
// so that a copy already running may raise its window in the start's name.
struct StartRequest {
    enum class Window { Main, Search, Calculator };
    Window window = Window::Main;
    std::string folder; // raw bytes; opens the search window there
    std::string activationToken;
    // Only started: nothing asked of a window.
    bool plain() const { return window == Window::Main && folder.empty(); }
};

// Reads the program's own arguments (Qt has taken its own out already): --search, --calculator,
// and one FOLDER (a file stands for the folder it is in). Nothing, with the problem, when they
// are not such arguments or the folder is none.
std::optional<StartRequest> readStartArguments(const std::vector<std::string>& args, std::string& problem);

// The request as a running copy is told it, and back: a few lines of text, the folder and token
// as hexadecimal bytes. Nothing for a text that is not such a request.
std::string encodeStartRequest(const StartRequest& request);
std::optional<StartRequest> decodeStartRequest(const std::string& text);

} // namespace app
