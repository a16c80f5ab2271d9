/*
 * TEventHook is the watched object's child, so it dies with it, and it passes on only events of
 * its type.
 */
#include "gui/Wiring.h"

namespace kelpo {

TEventHook::TEventHook(QObject* watched, QEvent::Type type, std::function<bool(QEvent&)> handler)
    : QObject(watched), Type(type), Handler(std::move(handler)) {
    watched->installEventFilter(this);
}

bool TEventHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == Type && watched == parent()) return Handler(*event);
    return QObject::eventFilter(watched, event);
}

} // namespace kelpo
