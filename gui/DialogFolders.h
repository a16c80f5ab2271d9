#pragma once
// The folder each file dialog ("Open", "Save Assembly", "Load Symbols" ...) was last used
// in, kept in the settings store: the next time the dialog starts there.

#include <QString>
#include <optional>

namespace kelpo {

// The folder the dialog last chose a file in, while that folder still exists.
std::optional<QString> RememberedDialogFolder(const QString& dialog);
// The remembered folder, otherwise the fallback.
QString DialogStartFolder(const QString& dialog, const QString& fallback);
// Remembers the folder of the file the dialog chose.
void RememberDialogFolder(const QString& dialog, const QString& chosenFile);

} // namespace kelpo
