#pragma once

#include <QPushButton>

namespace platform {

// A push button as the windows use it: Enter presses it as well as Space when it has the focus,
// in a window as in a dialog, and the focus is drawn as a dashed frame inside it, so that the
// focused button is told apart from the window's default button at a glance.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
