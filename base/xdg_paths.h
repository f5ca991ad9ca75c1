#pragma once

#include <optional>
#include <string>

// Where the program keeps what it keeps: the folders of the XDG base directories, and the home
// they hang from. Standard C++ and POSIX only, so that any layer may ask.
namespace base {

// The user's home: $HOME when it is an absolute path, else the one the password database gives;
// nothing when neither does. Never a shared folder such as /tmp.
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
