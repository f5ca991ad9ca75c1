#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

namespace platform {

// One gesture on a line of a list or tree does one thing. A double click is a click followed by
// an activation; answering both would open a document twice, or rebuild a list from inside the
// handler of its own click.
enum class ItemGesture {
    Click, // a click, a double click (counted once) or Enter acts
    Open,  // a double click or Enter acts; a single click only selects
};

// Calls `act` once for each gesture of the given kind on a line of `view`. It is called from
// inside the view's own handling of the event: an `act` that clears or refills the view must
// do that later, from the event loop.
void onItemGesture(QAbstractItemView* view, ItemGesture kind, std::function<void(const QModelIndex&)> act);

} // namespace platform
