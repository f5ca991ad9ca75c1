#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Splits a UTF-8 string into its characters, each as its own UTF-8 string. Row letters are not
// all ASCII (the angle calculators name their rows 度分秒值, the polygon has a Greek Υ).
std::vector<std::string> splitCharacters(std::string_view utf8);

} // namespace engine
