#pragma once
// Where each kind of window was last, kept in the settings store, so that a new window of
// the kind opens there. Without a store windows open where they were designed to.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace kelpo {

// Whether the size is kept too; a window of a fixed size keeps only its place.
enum class TPlaceParts { PlaceOnly, PlaceAndSize };

// Moves (and resizes) the window to the place remembered under the name ("Disassembly"),
// when one is remembered that fits on a screen; otherwise the window stays as it is.
void RestoreWindowPlace(QWidget& window, const QString& name, TPlaceParts parts);
void RememberWindowPlace(const QWidget& window, const QString& name, TPlaceParts parts);

// Whether enough of a window at bounds (its frame's top left, its size) lies on one of the
// screens' areas for the user to reach it and drag it back.
bool PlaceReachable(const QRect& bounds, const QList<QRect>& screens);

} // namespace kelpo
