#pragma once
// The toolkit's key events turned into the virtual-key codes and shift state of
// keys/KeyCodes.h.

#include <QKeyEvent>

#include "base/keys/KeyCodes.h"

namespace kelpo {

// The virtual-key code of the event's key (letters and digits as their upper-case
// character codes), or 0 for a key without one.
int VirtualKeyCode(const QKeyEvent& event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// The single-byte character a key press types, or 0 when it types none.
char KeyPressCharacter(const QKeyEvent& event);

} // namespace kelpo
