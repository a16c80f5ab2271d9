/*
 * Translates Qt key events into the program's virtual-key codes, shift-state bits and typed bytes;
 * each function reads only the event or modifier flags it is given.
 */
#include "gui/Keys.h"

namespace kelpo {

int VirtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Letters and digits have the same codes in both worlds.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // F-keys map by offset, so F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        // Keys with no counterpart here, such as Print or media keys, give 0.
        return 0;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState state = 0;
    // Meta and keypad modifiers are not carried over.
    if (modifiers & Qt::ShiftModifier) state |= ssShift;
    if (modifiers & Qt::AltModifier) state |= ssAlt;
    if (modifiers & Qt::ControlModifier) state |= ssCtrl;
    return state;
}

char KeyPressCharacter(const QKeyEvent& event) {
    // Keys that type a control code even where the event carries no text.
    switch (event.key()) {
    case Qt::Key_Backspace:
        return '\b';
    case Qt::Key_Tab:
        return '\t';
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    case Qt::Key_Escape:
        return '\x1B';
    default:
        break;
    }
    const QString text = event.text();
    // Text that is not exactly one UTF-16 unit, such as a surrogate pair or empty text, types
    // nothing.
    if (text.size() != 1) return 0;
    const char16_t code = text.at(0).unicode();
    // Only Latin-1 survives as a byte: 'é' (0xE9) gives byte 0xE9, while '€' (0x20AC) gives 0.
    if (code == 0 || code > 0xFF) return 0;
    return static_cast<char>(static_cast<unsigned char>(code));
}

} // namespace kelpo
