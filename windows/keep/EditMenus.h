#pragma once
// The menu items every window over an image has for keeping and taking back its edits:
// "Save Image As..." and "Export Edits..." in its File menu, Undo and Redo in its Edit
// menu. The window wires each to its own handler.

class QAction;
class QMenu;

namespace kelpo {

class TAccess;

QAction* AddSaveImageAsItem(QMenu* file);
QAction* AddExportEditsItem(QMenu* file);
// Ctrl+Z.
QAction* AddUndoItem(QMenu* edit);
// Ctrl+Y, and Ctrl+Shift+Z as other programs have it.
QAction* AddRedoItem(QMenu* edit);

// Greys Undo and Redo when the image has no action to take back or to replay; a greyed
// item's key does nothing either.
void EnableUndoItems(QAction* undo, QAction* redo, const TAccess* image);

} // namespace kelpo
