#include "search/search_texts.h"

#include <charconv>

namespace search {

std::string summaryText(std::size_t count, std::string_view pattern) {
    return "共找到  " + std::to_string(count) + " 个文件匹配 \"" + std::string(pattern) + "\"";
}

std::string elapsedText(int ticks) {
    float seconds = static_cast<float>(ticks) / 10.0f;
    char buf[64];
    // Up to seven significant digits, as a single-precision value prints; plain, never 1E+07;
    // always with a point, whatever the locale.
    auto result = seconds < 1e7f
                      ? std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::general, 7)
                      : std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 0);
    return "用时_" + std::string(buf, result.ptr) + "秒";
}

} // namespace search
