#include "platform/push_button.h"

#include <QKeyEvent>
#include <QPainter>

namespace platform {

namespace {

bool wide(QChar c) {
    return c.unicode() >= 0x2E80;
}

} // namespace

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(spoken(text));
}

QString PushButton::spoken(const QString& caption) {
    const QString text = caption.trimmed();
    QString said;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace() && !said.isEmpty() && wide(said.back())) {
            qsizetype next = i;
            while (next < text.size() && text[next].isSpace())
                ++next;
            if (next < text.size() && wide(text[next])) {
                i = next - 1;
                continue;
            }
        }
        said += text[i];
    }
    return said;
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    QPen pen(QColor(0x00, 0x00, 0x80), 1, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
}

} // namespace platform
