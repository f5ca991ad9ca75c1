#pragma once

#include <optional>
#include <string>

// Where the program keeps what it keeps: the folders of the XDG base directories, and the home
// they hang from. Standard C++ and POSIX only, so that any layer may ask.
namespace base {

// The user's home: $HOME when it is an absolute path to a folder, else the one the password
// database gives when that is a folder; nothing when neither is. Never a shared folder such as
// /tmp, and never one that is not there (a system user's /nonexistent is not made).
std::optional<std::string> userHome();

// $XDG_CONFIG_HOME when absolute, else <home>/.config; nothing without a home.
std::optional<std::string> configHome();

// $XDG_DATA_HOME when absolute, else <home>/.local/share; nothing without a home.
std::optional<std::string> dataHome();

// $XDG_STATE_HOME when absolute, else <home>/.local/state; nothing without a home.
std::optional<std::string> stateHome();

// $XDG_CACHE_HOME when absolute, else <home>/.cache; nothing without a home.
std::optional<std::string> cacheHome();

} // namespace base
