#pragma once

#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

// Every label, button, line edit and group box caption of a window shows its whole text (a
// control hidden at the time shows none).
inline void expectAllTextsFit(QWidget* window, const char* when) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
            !qobject_cast<QGroupBox*>(w))
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else
            text = qobject_cast<QGroupBox*>(w)->title();
        EXPECT_TRUE(platform::textFits(w))
            << when << ": " << w->objectName().toStdString() << " \"" << text.toStdString() << "\" in "
            << w->font().family().toStdString() << " " << w->font().pointSizeF() << " pt, " << w->width()
            << "x" << w->height();
    }
}
