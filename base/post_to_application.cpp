#include "base/post_to_application.h"

#include <QCoreApplication>

namespace base {

void postToApplication(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace base
