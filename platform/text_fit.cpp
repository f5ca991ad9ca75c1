#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVariant>

#include <climits>

namespace platform {

namespace {

constexpr const char* kDesignFont = "qiaojiangDesignFont";

// QLineEdit keeps this much room on each side of its text, inside the frame.
constexpr int kLineEditMargin = 2;

bool fitsIn(const QFontMetrics& m, const QString& text, QRect area, bool wrap, int flags) {
    if (text.isEmpty())
        return true;
    if (wrap) {
        QRect needed = m.boundingRect(QRect(0, 0, area.width(), INT_MAX), flags | Qt::TextWordWrap, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    }
    return m.horizontalAdvance(text) <= area.width() && m.height() <= area.height();
}

bool groupBoxFits(const QGroupBox* box, const QFont& font) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.fontMetrics = QFontMetrics(font);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QFontMetrics m(font);
    if (m.horizontalAdvance(box->title()) > label.width() || label.right() >= box->width())
        return false;
    // The caption must stay clear of the controls inside the frame.
    QRect text(label.topLeft(), QSize(m.horizontalAdvance(box->title()), m.height()));
    for (const QObject* child : box->children())
        if (auto* w = qobject_cast<const QWidget*>(child);
            w && !w->isWindow() && w->geometry().intersects(text))
            return false;
    return true;
}

QRect lineEditTextArea(const QLineEdit* edit) {
    const int frame =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    return edit->contentsRect().adjusted(frame + kLineEditMargin, frame, -frame - kLineEditMargin, -frame);
}

bool fitsWith(const QWidget* control, const QFont& font) {
    QFontMetrics m(font);
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return true;
        QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        return fitsIn(m, label->text(), area, label->wordWrap(), static_cast<int>(label->alignment()));
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        QRect area = button->rect().adjusted(frame, frame, -frame, -frame);
        return fitsIn(m, button->text(), area, false, 0);
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        const QRect area = lineEditTextArea(edit);
        QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        return fitsIn(m, text, area, false, 0);
    }
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title().isEmpty() || groupBoxFits(box, font);
    return true;
}

bool isTextControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QGroupBox*>(w);
}

QFont designFontOf(QWidget* control) {
    QVariant kept = control->property(kDesignFont);
    if (!kept.isValid()) {
        kept = QVariant::fromValue(control->font());
        control->setProperty(kDesignFont, kept);
    }
    return kept.value<QFont>();
}

QFont keptDesignFont(const QWidget* control) {
    const QVariant kept = control->property(kDesignFont);
    return kept.isValid() ? kept.value<QFont>() : control->font();
}

} // namespace

bool textFits(const QWidget* control) {
    return fitsWith(control, control->font());
}

void useDesignFont(QWidget* control) {
    control->setFont(designFontOf(control));
}

void fitText(QWidget* control) {
    const QFont design = designFontOf(control);
    if (fitsWith(control, design)) {
        if (control->font() != design)
            control->setFont(design);
        return;
    }
    QStringList faces = QFont::substitutes(design.family());
    if (faces.isEmpty())
        faces << design.family();
    const double points = design.pointSizeF();
    for (double size = points; size >= points / 2; size -= 0.25) {
        for (const QString& face : faces) {
            QFont f = design;
            f.setFamilies({face});
            f.setPointSizeF(size);
            if (fitsWith(control, f)) {
                control->setFont(f);
                return;
            }
        }
    }
    QFont smallest = design;
    smallest.setPointSizeF(points / 2);
    control->setFont(smallest);
}

QString keptWithElided(const QWidget* lineEdit, const QString& kept, const QString& elidable) {
    auto* edit = qobject_cast<const QLineEdit*>(lineEdit);
    if (!edit)
        return kept + elidable;
    const QFontMetrics m(keptDesignFont(edit));
    // A pixel or two to spare: the two parts measured apart may be a little narrower than together.
    const int room = lineEditTextArea(edit).width() - m.horizontalAdvance(kept) - 2;
    const QString rest =
        m.horizontalAdvance(elidable) <= room ? elidable : m.elidedText(elidable, Qt::ElideLeft, room);
    // An ellipsis alone says nothing.
    return rest.isEmpty() || rest == QStringLiteral("…") ? QString() : kept + rest;
}

void fitAllTexts(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isTextControl(w) || w->isWindow())
            continue;
        fitText(w);
        // What is typed or shown in a line edit is fitted as it changes.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { fitText(edit); });
    }
}

} // namespace platform
