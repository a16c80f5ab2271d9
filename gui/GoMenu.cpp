/*
 * Builds the shared menu items. AddGoMenu appends Copy to the given Edit menu and a new Go menu to
 * the end of the bar, and returns the actions unwired so each window connects its own handlers.
 */
#include "gui/GoMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kelpo {

QAction* AddMenuItem(QMenu* menu, const char* caption, const QKeySequence& keys) {
    // The caption is read as Latin-1, and its '&' still marks the accelerator letter.
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setShortcut(keys);
    return action;
}

TGoMenuItems AddGoMenu(QMenuBar* bar, QMenu* edit) {
    TGoMenuItems items;
    edit->addSeparator();
    items.Copy = AddMenuItem(edit, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));

    items.Go = bar->addMenu(QStringLiteral("&Go"));
    items.Back = AddMenuItem(items.Go, "&Back", QKeySequence(Qt::ALT | Qt::Key_Left));
    items.Forward = AddMenuItem(items.Go, "&Forward", QKeySequence(Qt::ALT | Qt::Key_Right));
    items.Go->addSeparator();
    items.Find = AddMenuItem(items.Go, "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F));
    items.FindNext = AddMenuItem(items.Go, "Find &Next", QKeySequence(Qt::Key_F3));
    items.FindPrevious =
        AddMenuItem(items.Go, "Find &Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    return items;
}

} // namespace kelpo
