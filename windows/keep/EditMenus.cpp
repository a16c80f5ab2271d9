/*
 * Each function adds one item to the File or Edit menu given and returns its action, leaving the
 * window to wire it; EnableUndoItems keeps Undo and Redo in step with the image.
 */
#include "windows/keep/EditMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "image/kinds/Access.h"

namespace kelpo {

QAction* AddSaveImageAsItem(QMenu* file) {
    return file->addAction(QStringLiteral("Save Image &As..."));
}

QAction* AddExportEditsItem(QMenu* file) {
    return file->addAction(QStringLiteral("&Export Edits..."));
}

QAction* AddUndoItem(QMenu* edit) {
    QAction* undo = edit->addAction(QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    return undo;
}

QAction* AddRedoItem(QMenu* edit) {
    QAction* redo = edit->addAction(QStringLiteral("&Redo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    return redo;
}

// A null image greys both items, as for a window with no image.
void EnableUndoItems(QAction* undo, QAction* redo, const TAccess* image) {
    undo->setEnabled(image && image->CanUndo());
    redo->setEnabled(image && image->CanRedo());
}

} // namespace kelpo
