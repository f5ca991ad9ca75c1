#pragma once

#include <QAccessible>

class QWidget;

namespace platform {

// Gives a plain widget the role a screen reader announces it by (a window, an animation, a
// picture, a text), in place of the empty role Qt gives it. Its name is its accessible name.
// Given first, in the constructor: a name given before it makes the plain widget's interface.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace platform
