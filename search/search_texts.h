#pragma once

#include <cstdint>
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

// The summary of a list narrowed to one kind: what is shown of what was found,
// "共找到  12 个文件匹配 "*abc*.*"，显示图纸 4 个"; the plain summary when nothing is left out
// and no kind was chosen.
std::string shownSummaryText(std::size_t shown, std::size_t found, std::string_view pattern,
                             std::string_view typeCaption, bool narrowed);

// "用时_2.5秒": the elapsed 100 ms ticks as seconds, in single precision, shortest form.
std::string elapsedText(int ticks);

// Said after the summary when the start folder itself could not be read: not there (any more),
// or there but shut to the user. The folder follows.
inline constexpr const char* kStartFolderGone = "　　没有这个文件夹：";
inline constexpr const char* kStartFolderUnreadable = "　　这个文件夹不能读取：";

// When the program chosen under 打开方式 could not be started on the document.
inline constexpr const char* kOpenWithFailed = "未能用所选的程序打开该文档（程序或文档已不在）";

// The caption of the box that answers from the index as the user types.
inline constexpr const char* kInstantCaption = "即时";

// "索引 1,002,345 个文件 · 2 秒前核对": how many names the index holds and how long ago it was
// last checked against the tree.
std::string indexStatusText(std::uint64_t names, std::int64_t secondsAgo);

// Said after the index's state when it could not be written to the cache folder, so that the
// next start reads the tree again.
inline constexpr const char* kIndexNotKept = " · 没有保存（缓存文件夹不能写入，或磁盘已满）";

// "正在建立索引 12,345 个文件": while the first index of a folder is read.
std::string indexProgressText(std::uint64_t names);

// Said after the summary of results found in the part of the tree read so far, while its first
// index is read: more may come.
inline constexpr const char* kPartialResults = "（只是已读部分的结果）";

} // namespace search
