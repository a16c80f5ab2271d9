/*
 * WaitForEvent runs a local event loop with two ways out. An event filter quits it when an event
 * of the wanted type arrives; a single-shot timer quits it when the failsafe runs out. The two
 * window helpers return at once when the state they wait for already holds.
 */
#include "support/EventWait.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kelpo::testing {

namespace {

class TEventCatcher : public QObject {
public:
    TEventCatcher(QEvent::Type type, QEventLoop& loop) : Type(type), Loop(loop) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Returning false lets the event still reach the object.
        if (event->type() == Type) Loop.quit();
        return false;
    }

private:
    QEvent::Type Type;
    QEventLoop& Loop;
};

} // namespace

bool WaitForEvent(QObject& object, QEvent::Type type, int failsafeMilliseconds) {
    QEventLoop loop;
    TEventCatcher catcher(type, loop);
    object.installEventFilter(&catcher);
    bool failsafe = false;
    // The timer has the loop as its context, so it is dropped if the loop goes first.
    QTimer::singleShot(failsafeMilliseconds, &loop, [&] {
        failsafe = true;
        loop.quit();
    });
    loop.exec();
    object.removeEventFilter(&catcher);
    return !failsafe;
}

bool WaitUntilHidden(QWidget& window) {
    // A window already hidden would never get a hide event, so it is not waited for.
    return !window.isVisible() || WaitForEvent(window, QEvent::Hide);
}

bool WaitUntilExposed(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle && handle->isExposed()) return true;
    if (!handle) return false;
    // Exposure is checked again because an expose event also comes when a window stops being
    // exposed.
    return WaitForEvent(*handle, QEvent::Expose) && handle->isExposed();
}

} // namespace kelpo::testing
