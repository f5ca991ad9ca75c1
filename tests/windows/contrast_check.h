#pragma once

// Whether a window's texts stand out from what is behind them, by the contrast ratio of WCAG 2:
// at least 4.5 : 1, or 3 : 1 for large text (18 pt, or 14 pt bold).
//
// A control's text is judged as it is drawn: a picture of the window with the text, and one
// with the text replaced by blanks of its shape; the pixels that differ are the text, and the
// strongest of them against the same pixel without the text is its contrast. What the theme,
// the style and the palette make of the colours is in the picture, whichever decided them. The
// lists and text areas draw their items through delegates, so for them the colours their
// palette gives the text and its ground are judged, where the program chose one of the two.

#include "shell/print_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace contrast {

inline double relativeLuminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline bool isLargeText(const QFont& font) {
    const QFontInfo info(font);
    return info.pointSizeF() >= 18 || (info.bold() && info.pointSizeF() >= 14);
}

inline double required(const QFont& font) {
    return isLargeText(font) ? 3.0 : 4.5;
}

// Blanks of the text's shape: an ideographic space for a wide character, a space for the rest.
inline QString blanksFor(const QString& text) {
    QString blanks;
    for (QChar c : text)
        blanks += c == QLatin1Char('\n') ? c : c.unicode() >= 0x2E80 ? QChar(0x3000) : QLatin1Char(' ');
    return blanks;
}

// Takes a control's text away while `draw` runs, and puts it back. False for a control this
// cannot do for, or one without text.
inline bool withoutText(QWidget* w, const std::function<void()>& draw) {
    const QSignalBlocker quiet(w);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString text = l->text();
        if (text.trimmed().isEmpty())
            return false;
        l->setText(blanksFor(text));
        draw();
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString text = b->text();
        if (text.trimmed().isEmpty())
            return false;
        b->setText(blanksFor(text));
        draw();
        b->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString text = e->text();
        if (text.trimmed().isEmpty())
            return false;
        const int cursor = e->cursorPosition();
        e->setText(blanksFor(text));
        draw();
        e->setText(text);
        e->setCursorPosition(cursor);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString title = g->title();
        if (title.trimmed().isEmpty())
            return false;
        g->setTitle(blanksFor(title));
        draw();
        g->setTitle(title);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() || c->currentText().isEmpty())
            return false;
        const int index = c->currentIndex();
        c->setCurrentIndex(-1);
        draw();
        c->setCurrentIndex(index);
    } else if (auto* panel = qobject_cast<shell::PrintPanel*>(w)) {
        if (panel->lines().isEmpty())
            return false;
        const QStringList lines = panel->lines();
        const QList<int> indents = panel->indents();
        panel->clear();
        draw();
        for (qsizetype i = 0; i < lines.size(); ++i)
            panel->printLine(indents[i], lines[i]);
    } else {
        return false;
    }
    return true;
}

// The strongest contrast of a control's text against the same pixels without it, and how many
// pixels the text covers.
struct Measured {
    double ratio = 1;
    int pixels = 0;
};

inline Measured measure(QWidget* surface, QWidget* w) {
    const QRect area(w->mapTo(surface, QPoint(0, 0)), w->size());
    QImage with, without;
    // A line edit's selection is drawn behind the selected text only: none while it is judged.
    auto* edit = qobject_cast<QLineEdit*>(w);
    const int selStart = edit ? edit->selectionStart() : -1;
    const int selLength = edit ? edit->selectionLength() : 0;
    if (edit)
        edit->deselect();
    with = surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const bool blanked = withoutText(
        w, [&] { without = surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32); });
    if (edit && selStart >= 0)
        edit->setSelection(selStart, selLength);
    Measured m;
    if (!blanked || with.size() != without.size())
        return {0, -1};
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++m.pixels;
                m.ratio = std::max(m.ratio, ratio(QColor(with.pixel(x, y)), QColor(without.pixel(x, y))));
            }
    return m;
}

inline std::string nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
}

// Every visible, enabled control of the window that shows text (a disabled one is exempt);
// returns how many were judged.
inline int expectReadableTexts(QWidget* window, const std::string& when) {
    int judged = 0;
    QWidget* surface = window->findChild<QWidget*>(QStringLiteral("designSurface"));
    if (!surface)
        surface = window;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !surface->isAncestorOf(w))
            continue;
        const std::string what = when + ": " + nameOf(w);
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QTextEdit*>(w)) {
            // A pair the theme gives both colours of is the theme's to judge.
            const QPalette& p = w->palette();
            const QPalette theme = QApplication::palette(w);
            const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
                {QPalette::Text, QPalette::Base}, {QPalette::HighlightedText, QPalette::Highlight}};
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                for (const auto& [text, ground] : pairs) {
                    if (p.color(group, text) == theme.color(group, text) &&
                        p.color(group, ground) == theme.color(group, ground))
                        continue;
                    EXPECT_GE(ratio(p.color(group, text), p.color(group, ground)), required(w->font()))
                        << what << (text == QPalette::Text ? " (its items)" : " (its chosen item)");
                }
            ++judged;
            continue;
        }
        const Measured m = measure(surface, w);
        if (m.pixels < 0)
            continue; // no text, or not a control that shows text
        ++judged;
        EXPECT_GE(m.ratio, required(w->font()))
            << what << ", " << m.pixels << " pixels of text in " << w->font().family().toStdString() << " "
            << QFontInfo(w->font()).pointSizeF() << " pt" << (QFontInfo(w->font()).bold() ? " bold" : "");
    }
    return judged;
}

} // namespace contrast
