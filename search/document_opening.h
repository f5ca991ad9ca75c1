#pragma once

#include "search/folder_walk.h"
#include "search/program_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace search {

inline constexpr std::string_view kOpenedPrefix = "你选择的是";
inline constexpr std::string_view kOpenedSuffix = "文件";
inline constexpr std::string_view kOpenFailed = "程序打开错误！";

// How documents are handed on: to the desktop's default handler, or to a registered program as
// its one argument. Both take the path as the file system's bytes.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openWithDefault(const std::string& path) = 0;
    virtual bool startProgram(const std::string& program, const std::string& path) = 0;
    // Shows the document in the desktop's file manager, selected in its folder, or else opens
    // the folder; nothing is waited for.
    virtual void showInFolder(const std::string& path) = 0;
};

// What a click on a result would open: the name's extension (after its last dot) and the short
// label (the path's first 20 characters, "...", the name before its last dot). A name without a
// dot (README, Makefile) has no extension, and the label ends in the whole name.
struct OpeningPlan {
    std::string extension;
    std::string label;
};
OpeningPlan planOpening(std::string_view name, std::string_view path);

// What the status boxes show after an opening: the type box only on success.
struct OpeningReport {
    std::optional<std::string> typeText;
    std::string statusText;
};

// Opens a result with the program registered for its extension, else with the default handler.
// A document without an extension goes to the default handler, as any type without a program.
OpeningReport openDocument(const ProgramStore& store, const SearchResult& result, Launcher& launcher);

} // namespace search
