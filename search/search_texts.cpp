#include "search/search_texts.h"

#include <cstdio>

namespace search {

std::string summaryText(std::size_t count, std::string_view pattern) {
    return "共找到  " + std::to_string(count) + " 个文件匹配 \"" + std::string(pattern) + "\"";
}

std::string elapsedText(int ticks) {
    float seconds = static_cast<float>(ticks) / 10.0f;
    char buf[32];
    // Up to seven significant digits, as a single-precision value prints; plain, never 1E+07.
    std::snprintf(buf, sizeof buf, seconds < 1e7f ? "%.7g" : "%.0f", static_cast<double>(seconds));
    return "用时_" + std::string(buf) + "秒";
}

} // namespace search
