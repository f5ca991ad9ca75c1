#pragma once

// What a screen reader finds in a window, walked as it walks it: through the accessibility
// interfaces, from the window down. Every control it can reach with the keys has a name of its
// own in the window and the role of its kind; a control that is checked or not says so.

#include "platform/animation_player.h"
#include "platform/figure_player.h"
#include "shell/print_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace accessibility {

// The roles a control of its kind may take; none for a kind this does not know.
inline std::vector<QAccessible::Role> rolesOfKind(QObject* o) {
    using R = QAccessible::Role;
    if (qobject_cast<QCheckBox*>(o))
        return {R::CheckBox};
    if (qobject_cast<QRadioButton*>(o))
        return {R::RadioButton};
    if (qobject_cast<QToolButton*>(o))
        return {R::PushButton, R::ButtonMenu, R::ButtonDropDown};
    if (qobject_cast<QPushButton*>(o))
        return {R::PushButton};
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o))
        return {R::EditableText};
    if (qobject_cast<QComboBox*>(o))
        return {R::ComboBox};
    if (qobject_cast<QTreeView*>(o))
        return {R::Tree};
    if (qobject_cast<QListView*>(o))
        return {R::List};
    // What only shows something.
    if (qobject_cast<QLabel*>(o) || qobject_cast<shell::PrintPanel*>(o))
        return {R::StaticText};
    if (qobject_cast<platform::AnimationPlayer*>(o))
        return {R::Animation};
    if (qobject_cast<platform::FigurePlayer*>(o))
        return {R::Graphic};
    return {};
}

inline std::string describe(QAccessibleInterface* iface) {
    QObject* o = iface->object();
    const QString name = o && !o->objectName().isEmpty() ? o->objectName()
                         : o                             ? QString::fromLatin1(o->metaObject()->className())
                                                         : QStringLiteral("?");
    return name.toStdString() + " (role " + std::to_string(iface->role()) + ")";
}

// Checks the window's controls, and returns how many it reached with the keys. What only
// shows something needs no name, but has the role of its kind.
inline int expectNamedControls(QWidget* window, const std::string& when) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!root) {
        ADD_FAILURE() << when << ": no accessibility interface";
        return 0;
    }
    EXPECT_FALSE(root->text(QAccessible::Name).isEmpty()) << when << ": the window has no name";
    EXPECT_TRUE(root->role() == QAccessible::Window || root->role() == QAccessible::Dialog)
        << when << ": the window is of role " << root->role();
    int reached = 0;
    QMap<QString, std::string> named; // a control's name, and the control first found with it
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || child->state().invisible)
                continue;
            auto* widget = qobject_cast<QWidget*>(child->object());
            // A control itself, not an item of one (an item shares its view's object).
            const bool control = widget && QAccessible::queryAccessibleInterface(widget) == child;
            if (control && !child->state().focusable) {
                const std::vector<QAccessible::Role> roles = rolesOfKind(widget);
                if (!roles.empty()) {
                    EXPECT_NE(std::find(roles.begin(), roles.end(), child->role()), roles.end())
                        << when << ": " << describe(child) << " is not of the role of its kind";
                }
            }
            if (control && child->state().focusable) {
                ++reached;
                const std::string what = when + ": " + describe(child);
                const QString name = child->text(QAccessible::Name).trimmed();
                EXPECT_FALSE(name.isEmpty()) << what << " has no name";
                if (!name.isEmpty()) {
                    EXPECT_FALSE(named.contains(name))
                        << what << " has the name \"" << name.toStdString() << "\" of " << named.value(name);
                    named.insert(name, what);
                }
                const std::vector<QAccessible::Role> roles = rolesOfKind(widget);
                if (!roles.empty()) {
                    EXPECT_NE(std::find(roles.begin(), roles.end(), child->role()), roles.end())
                        << what << " is not of the role of its kind";
                }
                if (auto* b = qobject_cast<QAbstractButton*>(widget); b && b->isCheckable()) {
                    EXPECT_TRUE(child->state().checkable) << what << " does not say it can be checked";
                    EXPECT_EQ(child->state().checked, b->isChecked())
                        << what << " says it is checked when not";
                }
            }
            walk(child);
        }
    };
    walk(root);
    return reached;
}

} // namespace accessibility
