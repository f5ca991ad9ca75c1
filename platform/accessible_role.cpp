/*
 * Keeps a role on the widget as a dynamic property, which a factory installed once per process
 * reads when Qt asks for the widget's accessible interface.
 */
#include "platform/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <mutex>

namespace platform {

namespace {

constexpr const char* kRoleProperty = "qjAccessibleRole";

QAccessibleInterface* byRole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    // Null passes a widget without the property on to Qt's own choice of interface.
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()))
                          : nullptr;
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(byRole); });
    // Stored as an int because byRole reads it back with toInt.
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

} // namespace platform
