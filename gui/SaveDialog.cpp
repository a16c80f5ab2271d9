/*
 * Builds a Qt save dialog and runs it until the user picks a file in an existing directory or
 * gives up; the caller creates the dialog once and passes it in to be run.
 */
#include "gui/SaveDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "base/runtime/Messages.h"

namespace kelpo {

QFileDialog* MakeSaveDialog(QWidget* parent, const QStringList& filters) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // The dialog does not confirm overwriting, so callers that care must ask themselves.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    return dialog;
}

bool ChooseFileToWrite(QFileDialog& dialog, std::string& fileName) {
    // A name in a missing directory shows a message and reopens the dialog; fileName is set only
    // when true is returned, in the file system's encoding.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return false;
        const QFileInfo file(chosen.first());
        if (file.absoluteDir().exists()) {
            fileName = QFile::encodeName(file.absoluteFilePath()).toStdString();
            return true;
        }
        ShowMessage(QDir::toNativeSeparators(file.absolutePath()).toStdString() +
                    "\nDirectory not found.\nPlease verify the correct directory name was given.");
    }
}

} // namespace kelpo
