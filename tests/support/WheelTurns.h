#pragma once
// A turn of the mouse wheel or a touchpad's scroll, sent to a widget as the window system
// sends it: whole or partial notches (angle, 120 a notch), or pixels, with the keys held.

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <cstdint>

namespace kelpo::testing {

struct TWheelTurn {
    QPoint Angle;
    QPoint Pixels;
    Qt::KeyboardModifiers Modifiers;
    // Where the turn should leave the window's cursor.
    std::uint32_t Expected;
};

inline void SendWheelTurn(QWidget& widget, QPoint at, const TWheelTurn& turn) {
    QWheelEvent wheel(at, widget.mapToGlobal(at), turn.Pixels, turn.Angle, Qt::NoButton,
                      turn.Modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

} // namespace kelpo::testing
