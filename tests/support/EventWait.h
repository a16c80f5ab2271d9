#pragma once
// Waiting for what a test expects to happen, however slow the machine: the event loop runs
// until the event comes, not for a set time. A failsafe of minutes turns an event that never
// comes into a failure rather than a hang.

#include <QEvent>

class QObject;
class QWidget;

namespace kelpo::testing {

// Runs the event loop until the object receives an event of the type; false only when the
// failsafe ran out first.
bool WaitForEvent(QObject& object, QEvent::Type type, int failsafeMilliseconds = 120'000);

// The window hidden (closed), waiting for its hide event unless it is hidden already.
bool WaitUntilHidden(QWidget& window);
// The window shown on the screen, waiting for its expose event unless it is exposed already.
bool WaitUntilExposed(QWidget& window);

} // namespace kelpo::testing
