#pragma once
// The mouse wheel in whole notches. A wheel reports 120 units of angle a notch; a
// touchpad reports smaller angles, or distances in pixels, which add up here into whole
// notches, the rest kept for the next event.

#include <QWheelEvent>
#include <cstdint>

#include "base/keys/KeyCodes.h"

namespace kelpo {

class TWheelNotches {
public:
    // A view says how many pixels of a touchpad's scroll make one notch: the distance that
    // a notch moves what it shows.
    explicit TWheelNotches(int pixelsPerNotch);

    // The whole notches that the event completes, counted down the view (towards higher
    // addresses); negative when the wheel turns up. With Alt held the window system of
    // X11 hands the wheel over as a horizontal one; the views have no horizontal scroll,
    // so it counts as the vertical wheel. Other horizontal scrolls count nothing.
    int NotchesDown(const QWheelEvent& event);

    // The most notches one event moves.
    static constexpr int MaxNotches = MaxWheelNotches;

private:
    int Take(std::int64_t& sum, int delta, int perNotch);

    int PixelsPerNotch;
    std::int64_t Angle = 0;
    std::int64_t Pixels = 0;
};

} // namespace kelpo
