#include "gui/DialogFolders.h"

#include <QFileInfo>
#include <optional>

#include "gui/Settings.h"

namespace kelpo {

namespace {

QString KeyOf(const QString& dialog) {
    QString key = dialog;
    key.remove(QLatin1Char(' '));
    return QStringLiteral("Folders/") + key;
}

} // namespace

QString DialogStartFolder(const QString& dialog, const QString& fallback) {
    const std::optional<QString> folder = ReadTextSetting(KeyOf(dialog));
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isAbsolute() ||
        !QFileInfo(*folder).isDir())
        return fallback;
    return *folder;
}

void RememberDialogFolder(const QString& dialog, const QString& chosenFile) {
    WriteTextSetting(KeyOf(dialog), QFileInfo(chosenFile).absolutePath());
}

} // namespace kelpo
