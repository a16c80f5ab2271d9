#pragma once
// The Go menu that both kinds of window have, and Edit's Copy: the items with their captions
// and keys, made in one place so the windows cannot drift apart. Each window wires the items
// to its own handlers and may add items of its own.

#include <QKeySequence>

class QAction;
class QMenu;
class QMenuBar;

namespace kelpo {

struct TGoMenuItems {
    QAction* Copy = nullptr;
    QMenu* Go = nullptr;
    QAction* Back = nullptr;
    QAction* Forward = nullptr;
    QAction* Find = nullptr;
    QAction* FindNext = nullptr;
    QAction* FindPrevious = nullptr;
};

// Copy after a separator at the end of the Edit menu; then a Go menu on the bar with Back
// and Forward, a separator, Find..., Find Next and Find Previous.
TGoMenuItems AddGoMenu(QMenuBar* bar, QMenu* edit);

// An item with its Latin-1 caption and its shortcut.
QAction* AddMenuItem(QMenu* menu, const char* caption, const QKeySequence& keys);

// What Find Next and Find Previous say when no hit is left.
inline constexpr const char* NotFoundMessage = "Not found.";

} // namespace kelpo
