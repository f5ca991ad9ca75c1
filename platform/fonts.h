#pragma once

namespace platform {

// The windows were designed with the Windows families 宋体, 黑体 and 楷体; no Linux font answers to
// those names, so they are mapped onto the CJK faces that Debian ships. Call once, after the
// application object exists and before any window is built.
void mapWindowsFontFamilies();

// The program speaks Chinese whatever the desktop's language: Qt's own dialogs and buttons
// (OK, Cancel, the file dialog) are shown in Chinese too, where Qt's translations are installed.
void useChineseForQtDialogs();

} // namespace platform
