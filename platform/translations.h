#pragma once

namespace platform {

// The program speaks Chinese whatever the desktop's language: Qt's own dialogs and buttons
// (OK, Cancel, the file dialog) are shown in Chinese too, where Qt's translations are installed.
void useChineseForQtDialogs();

} // namespace platform
