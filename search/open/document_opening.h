#pragma once

#include "search/open/launcher.h"

#include "search/store/program_store.h"
#include "search/walk/folder_walk.h"

#include <optional>
#include <string>
#include <string_view>

namespace search {

inline constexpr std::string_view kOpenedPrefix = "你选择的是";
inline constexpr std::string_view kOpenedSuffix = "文件";
inline constexpr std::string_view kOpenFailed = "程序打开错误！";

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
