/*
 * Keeps a window's place, and its size when asked, under "Windows/<name>/" keys of the settings
 * store. Restoring reads X and Y within FarthestPlace each way and the sides within SmallestSide
 * to LargestSide, then moves the window only when PlaceReachable finds enough of that rectangle on
 * one screen. Remembering writes nothing without an open store.
 */
#include "gui/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

#include "gui/Settings.h"

namespace kelpo {

namespace {

// Beyond any desktop of screens side by side; a number past them is nonsense.
constexpr int FarthestPlace = 100000;
constexpr int LargestSide = 16384;
constexpr int SmallestSide = 64;
// What must stay on a screen: part of the caption to drag the window by.
constexpr int ReachableWidth = 64;
constexpr int ReachableHeight = 24;

// For the name "Disassembly" and the part "X" this gives "Windows/Disassembly/X".
QString KeyOf(const QString& name, const char* part) {
    return QStringLiteral("Windows/") + name + QLatin1Char('/') + QLatin1String(part);
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

bool PlaceReachable(const QRect& bounds, const QList<QRect>& screens) {
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(bounds);
        // One screen must hold the whole strip. A window whose left edge is 50 pixels short of a
        // screen's right edge shows 50 < 64 there and fails, unless another screen holds 64 by 24.
        if (shown.width() >= ReachableWidth && shown.height() >= ReachableHeight) return true;
    }
    return false;
}

void RestoreWindowPlace(QWidget& window, const QString& name, TPlaceParts parts) {
    const std::optional<int> x = ReadNumberSetting(KeyOf(name, "X"), -FarthestPlace, FarthestPlace);
    const std::optional<int> y = ReadNumberSetting(KeyOf(name, "Y"), -FarthestPlace, FarthestPlace);
    if (!x || !y) return;
    QSize size = window.size();
    if (parts == TPlaceParts::PlaceAndSize) {
        const std::optional<int> width =
            ReadNumberSetting(KeyOf(name, "Width"), SmallestSide, LargestSide);
        const std::optional<int> height =
            ReadNumberSetting(KeyOf(name, "Height"), SmallestSide, LargestSide);
        // Both sides must read back. With one missing, the window keeps its current size.
        if (width && height) size = QSize(*width, *height);
    }
    // The check uses the size the window is about to take, so a remembered size too large to reach
    // is refused along with the place.
    if (!PlaceReachable(QRect(QPoint(*x, *y), size), ScreenAreas())) return;
    window.move(*x, *y);
    if (size != window.size()) window.resize(size);
}

void RememberWindowPlace(const QWidget& window, const QString& name, TPlaceParts parts) {
    if (!SettingsStoreOpen()) return;
    WriteNumberSetting(KeyOf(name, "X"), window.x());
    WriteNumberSetting(KeyOf(name, "Y"), window.y());
    if (parts == TPlaceParts::PlaceOnly) return;
    WriteNumberSetting(KeyOf(name, "Width"), window.width());
    WriteNumberSetting(KeyOf(name, "Height"), window.height());
}

} // namespace kelpo
