#pragma once
// Keys as the windows' handlers take them: virtual-key codes and a shift state. Plain C++,
// so that the window models, which decide what a key does, need no toolkit; gui/Keys.h
// turns the toolkit's key events into these.

namespace kelpo {

enum TVirtualKey : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8, // the left mouse button held
};
using TShiftState = unsigned;

// The most notches of the wheel one event moves; no wheel or touchpad turns further between
// two events, and it keeps the views' address sums far from wrapping.
inline constexpr int MaxWheelNotches = 1000;

} // namespace kelpo
