/*
 * Reads the application palette's button and window-text colours and converts them to the
 * 0x00BBGGRR form.
 */
#include "gui/Color.h"

#include <QApplication>
#include <QPalette>

namespace kelpo {

TColor ButtonFaceColor() {
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

TColor WindowTextColor() {
    return FromQColor(QApplication::palette().color(QPalette::WindowText));
}

} // namespace kelpo
