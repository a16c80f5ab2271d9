#pragma once
// What a test needs to see of a scroll bar that the toolkit keeps to itself: where it
// draws its thumb, and whether it still repeats a step as it does while a button is held.

#include <QRect>

class QAbstractSlider;
class QScrollBar;

namespace kelpo::testing {

QRect ThumbRect(const QScrollBar& bar);
bool Repeating(const QAbstractSlider& bar);

} // namespace kelpo::testing
