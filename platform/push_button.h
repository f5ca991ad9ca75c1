#pragma once

#include <QPushButton>

namespace platform {

// A push button as the windows use it: Enter presses it as well as Space when it has the focus,
// in a window as in a dialog, and the focus is drawn as a dashed frame inside it, so that the
// focused button is told apart from the window's default button at a glance. A screen reader
// names it by its caption without the blanks that space the caption out ("帮    助" is 帮助).
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(const QString& text, QWidget* parent);

    // A caption as it is spoken: without blanks between two ideographs.
    static QString spoken(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
