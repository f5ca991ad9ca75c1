#include "platform/item_gestures.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QTimer>

namespace platform {

namespace {

// Tells an activation that the mouse caused (a double click, or a single click where the desktop
// activates on one) apart from one that Enter caused.
class MouseWatch : public QObject {
public:
    using QObject::QObject;
    bool inMouseGesture = false;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease) {
            inMouseGesture = true;
            // The view handles the event right after this filter; its activation comes during that.
            QTimer::singleShot(0, this, [this] { inMouseGesture = false; });
        }
        return false;
    }
};

} // namespace

void onItemGesture(QAbstractItemView* view, ItemGesture kind, std::function<void(const QModelIndex&)> act) {
    auto* watch = new MouseWatch(view);
    view->viewport()->installEventFilter(watch);
    auto later = [act](const QModelIndex& index) {
        if (index.isValid())
            act(index);
    };
    if (kind == ItemGesture::Click) {
        QObject::connect(view, &QAbstractItemView::clicked, view, later);
        QObject::connect(view, &QAbstractItemView::activated, view, [watch, later](const QModelIndex& index) {
            // A click of the mouse was already answered as a click.
            if (!watch->inMouseGesture)
                later(index);
        });
    } else {
        QObject::connect(view, &QAbstractItemView::activated, view, later);
    }
}

} // namespace platform
