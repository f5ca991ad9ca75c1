#pragma once

#include <string>
#include <string_view>

namespace search {

inline constexpr std::string_view kProgressPrefix = "正在查找 ";
inline constexpr const char* kSearchLeftBehindText =
    "查找已停止：有一个文件夹一直没有回应（也许是断开的网络共享），找到的文件未能取回。";
inline constexpr std::string_view kInstruction =
    "   选择列表框中的相关文档左键点击即可自动打开！       木鱼山";

// "共找到  12 个文件匹配 "*abc*.*"": the count, then the pattern in double quotes.
std::string summaryText(std::size_t count, std::string_view pattern);

// "用时_2.5秒": the elapsed 100 ms ticks as seconds, in single precision, shortest form.
std::string elapsedText(int ticks);

} // namespace search
