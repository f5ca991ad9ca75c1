#pragma once

#include <string_view>

namespace search {

// The part of a file name that a rename replaces, as desktop save dialogs pre-select it: the name
// without its extension ("archive2" of "archive2.tar.gz", "报告" of "报告.docx"), the whole name
// when it has none ("README", ".bashrc").
std::string_view fileStem(std::string_view name);

} // namespace search
