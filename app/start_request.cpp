#include "app/start_request.h"

#include "search/match/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <sstream>

namespace app {

namespace {

constexpr const char* kHeader = "qiaojiang-start 1";

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> unhex(const std::string& text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

const char* windowName(StartRequest::Window w) {
    return w == StartRequest::Window::Search       ? "search"
           : w == StartRequest::Window::Calculator ? "calculator"
                                                   : "main";
}

} // namespace

std::optional<StartRequest> readStartArguments(const std::vector<std::string>& args, std::string& problem) {
    StartRequest request;
    bool windowAsked = false, optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && (a == "--search" || a == "--calculator")) {
            const auto w = a == "--search" ? StartRequest::Window::Search : StartRequest::Window::Calculator;
            if (windowAsked && request.window != w) {
                problem = "--search and --calculator open different windows: one at a time";
                return std::nullopt;
            }
            request.window = w;
            windowAsked = true;
        } else if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            problem = "unknown option \"" + a + "\"";
            return std::nullopt;
        } else if (request.folder.empty()) {
            struct stat st;
            if (a.empty() || a.find('\0') != std::string::npos || stat(a.c_str(), &st) != 0) {
                problem = "\"" + search::displayPath(a) + "\" is neither a folder nor a file";
                return std::nullopt;
            }
            std::string folder = a;
            if (!S_ISDIR(st.st_mode)) {
                const std::size_t slash = folder.rfind('/');
                folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
            }
            // Made absolute, so that a copy already running, in a folder of its own, finds it.
            if (folder.front() != '/') {
                char* here = getcwd(nullptr, 0);
                if (!here) {
                    problem = "the current folder cannot be named";
                    return std::nullopt;
                }
                folder = std::string(here) + "/" + folder;
                free(here);
            }
            request.folder = folder;
        } else {
            problem = "one FOLDER at a time";
            return std::nullopt;
        }
    }
    if (!request.folder.empty() && request.window == StartRequest::Window::Calculator) {
        problem = "a FOLDER opens the search window, not the calculator";
        return std::nullopt;
    }
    if (!request.folder.empty())
        request.window = StartRequest::Window::Search;
    return request;
}

std::string encodeStartRequest(const StartRequest& request) {
    return std::string(kHeader) + "\nwindow " + windowName(request.window) + "\nfolder " +
           hex(request.folder) + "\ntoken " + hex(request.activationToken) + "\n";
}

std::optional<StartRequest> decodeStartRequest(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
        return std::nullopt;
    StartRequest request;
    bool window = false, folder = false, token = false;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank),
                          value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "window" && !window) {
            if (value == "main")
                request.window = StartRequest::Window::Main;
            else if (value == "search")
                request.window = StartRequest::Window::Search;
            else if (value == "calculator")
                request.window = StartRequest::Window::Calculator;
            else
                return std::nullopt;
            window = true;
        } else if ((key == "folder" && !folder) || (key == "token" && !token)) {
            std::optional<std::string> bytes = unhex(value);
            if (!bytes || bytes->find('\0') != std::string::npos)
                return std::nullopt;
            (key == "folder" ? request.folder : request.activationToken) = *bytes;
            (key == "folder" ? folder : token) = true;
        } else {
            return std::nullopt;
        }
    }
    if (!window || !folder || !token)
        return std::nullopt;
    return request;
}

} // namespace app
