#include "search/search_texts.h"

#include <algorithm>
#include <charconv>

namespace search {

std::string summaryText(std::size_t count, std::string_view pattern) {
    return "共找到  " + std::to_string(count) + " 个文件匹配 \"" + std::string(pattern) + "\"";
}

std::string shownSummaryText(std::size_t shown, std::size_t found, std::string_view pattern,
                             std::string_view typeCaption, bool narrowed) {
    std::string text = summaryText(found, pattern);
    if (narrowed || shown != found)
        text += "，显示" + std::string(typeCaption) + " " + std::to_string(shown) + " 个";
    return text;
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

namespace {

// 1002345 as "1,002,345".
std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

std::string indexStatusText(std::uint64_t names, std::int64_t secondsAgo) {
    return "索引 " + grouped(names) + " 个文件 · " + std::to_string(std::max<std::int64_t>(0, secondsAgo)) +
           " 秒前核对";
}

std::string indexProgressText(std::uint64_t names) {
    return "正在建立索引 " + grouped(names) + " 个文件";
}

} // namespace search
