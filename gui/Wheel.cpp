#include "gui/Wheel.h"

#include <algorithm>

namespace kelpo {

namespace {

constexpr int AnglePerNotch = 120;

// The vertical part of a delta, or the horizontal one that stands for it with Alt held.
int Vertical(QPoint delta, Qt::KeyboardModifiers modifiers) {
    if (delta.y() == 0 && (modifiers & Qt::AltModifier)) return delta.x();
    return delta.y();
}

} // namespace

TWheelNotches::TWheelNotches(int pixelsPerNotch) : PixelsPerNotch(std::max(1, pixelsPerNotch)) {}

int TWheelNotches::NotchesDown(const QWheelEvent& event) {
    // Pixels where the device gives them (a touchpad), as the toolkit advises; angles
    // otherwise. Up is positive in both, the opposite of down the view.
    const int pixels = Vertical(event.pixelDelta(), event.modifiers());
    if (pixels != 0) return -Take(Pixels, pixels, PixelsPerNotch);
    return -Take(Angle, Vertical(event.angleDelta(), event.modifiers()), AnglePerNotch);
}

int TWheelNotches::Take(std::int64_t& sum, int delta, int perNotch) {
    // A turn the other way starts afresh rather than first paying back what was kept.
    if ((sum < 0 && delta > 0) || (sum > 0 && delta < 0)) sum = 0;
    sum += delta;
    const std::int64_t notches = sum / perNotch;
    sum -= notches * perNotch;
    return static_cast<int>(std::clamp<std::int64_t>(notches, -MaxNotches, MaxNotches));
}

} // namespace kelpo
