#pragma once

#include <QStringList>

namespace platform {

// The windows were designed with the Windows families 宋体, 黑体 and 楷体; no Linux font answers to
// those names, so they are mapped onto the CJK faces that Debian ships. Call once, after the
// application object exists and before any window is built.
void mapWindowsFontFamilies();

// Every face that stands in for one of those families.
QStringList standInFamilies();

} // namespace platform
