/*
 * Keeps each dialog's last folder in settings under Folders/ plus the dialog's name with spaces
 * removed. A folder is given back only while it still names an existing absolute directory;
 * otherwise callers get nullopt or the fallback.
 */
#include "gui/DialogFolders.h"

#include <QFileInfo>

#include "gui/Settings.h"

namespace kelpo {

namespace {

QString KeyOf(const QString& dialog) {
    QString key = dialog;
    // Spaces are removed, so "Save Assembly" is kept under Folders/SaveAssembly.
    key.remove(QLatin1Char(' '));
    return QStringLiteral("Folders/") + key;
}

} // namespace

std::optional<QString> RememberedDialogFolder(const QString& dialog) {
    const std::optional<QString> folder = ReadTextSetting(KeyOf(dialog));
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isAbsolute() ||
        !QFileInfo(*folder).isDir())
        return std::nullopt;
    return folder;
}

QString DialogStartFolder(const QString& dialog, const QString& fallback) {
    return RememberedDialogFolder(dialog).value_or(fallback);
}

void RememberDialogFolder(const QString& dialog, const QString& chosenFile) {
    WriteTextSetting(KeyOf(dialog), QFileInfo(chosenFile).absolutePath());
}

} // namespace kelpo
