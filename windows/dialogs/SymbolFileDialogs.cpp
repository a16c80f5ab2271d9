/*
 * Load Symbols and Save Symbols share one path. A toolkit file dialog opens in the folder last
 * used under its title, or else in the image file's folder. ChooseFile runs the dialog and records
 * the chosen folder. The chosen name is turned back into the file system's 8-bit encoding before
 * it goes to the import or save functions. Save first asks whether imported names are saved too,
 * but only when the image shows such names, and a Cancel there ends it before the file dialog
 * opens. ImportSymbolFiles takes names already given and opens no dialog.
 */
#include "windows/dialogs/SymbolFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "base/runtime/Messages.h"
#include "formats/symbols/Import.h"
#include "formats/symbols/SaveSymbols.h"
#include "gui/DialogFolders.h"
#include "gui/Questions.h"
#include "image/kinds/Access.h"
#include "image/kinds/EffectiveNames.h"

namespace kelpo {

namespace {

// The last filter of both dialogs; Load selects it at first, so every file shows whatever its
// extension.
const QString AllFiles = QStringLiteral("All Files (*)");

// Turns a name in the file system's 8-bit encoding into a QString; EncodedName goes the other way
// for names the dialogs return.
QString NativeName(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string EncodedName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The folder the dialog of this title last chose a file in, else that of the image's file,
// else the current one for an image of no file.
QString StartFolder(const QString& title, const std::string& imageFileName) {
    // An image with no file has no folder of its own, so the current directory is the fallback.
    if (imageFileName.empty()) return DialogStartFolder(title, QDir::currentPath());
    return DialogStartFolder(title, QFileInfo(NativeName(imageFileName)).absolutePath());
}

// The dialog of the toolkit itself, which tests can answer like any modal widget; the
// chosen file, or "" when cancelled. Its folder is remembered for its next time.
QString ChooseFile(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with nothing selected counts as a cancel.
    if (chosen.isEmpty()) return {};
    // The key is the window title, the same string StartFolder was given, so Load and Save each
    // keep their own folder.
    RememberDialogFolder(dialog.windowTitle(), chosen.first());
    return chosen.first();
}

// withFound is passed on to ForEachEffectiveName; any name it yields with source Imported or Found
// makes the answer true, and the walk is not cut short at the first one.
bool HasImportedNames(const TAccess& image, bool withFound) {
    bool found = false;
    ForEachEffectiveName(
        image,
        [&](const TEffectiveName& name) {
            if (name.Source == TNameSource::Imported || name.Source == TNameSource::Found)
                found = true;
        },
        withFound);
    return found;
}

} // namespace

// LoadSymbolsInto selects AllFiles from this list by its text, so it must stay among these
// entries.
QStringList SymbolFileFilters() {
    return {QStringLiteral("Address lists (*.sym *.txt)"),
            QStringLiteral("Linker map files (*.map)"),
            QStringLiteral("symbol_addrs.txt (*.txt)"),
            QStringLiteral("nm output (*.nm *.txt)"),
            QStringLiteral("ELF files (*.elf)"),
            QStringLiteral("SDK debugger MND files (*.sym *.mnd)"),
            AllFiles};
}

bool LoadSymbolsInto(QWidget* owner, TAccess& image, const std::string& imageFileName) {
    const QString title = QStringLiteral("Load Symbols");
    QFileDialog dialog(owner, title, StartFolder(title, imageFileName));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(SymbolFileFilters());
    dialog.selectNameFilter(AllFiles);
    const QString chosen = ChooseFile(dialog);
    // A cancel returns before anything is imported, leaving the image untouched.
    if (chosen.isEmpty()) return false;
    // Whatever the import reports is shown as one message and true follows, so true means a file
    // was chosen, not that its names were taken.
    ShowMessage(ImportSymbolFile(image, EncodedName(chosen)).Message);
    return true;
}

void ImportSymbolFiles(TAccess& image, const std::vector<std::string>& fileNames) {
    // Each file's message shows before the next file is read; an exception from one leaves the
    // later files unread.
    for (const std::string& fileName : fileNames)
        ShowMessage(ImportSymbolFile(image, fileName).Message);
}

bool SaveSymbolsOf(QWidget* owner, TAccess& image, const std::string& imageFileName,
                   bool withFound) {
    bool imported = false;
    // Without such names no question is asked and imported stays false, so only the user's own
    // names and comments are saved.
    if (HasImportedNames(image, withFound)) {
        const std::size_t answer = AskQuestion(
            withFound ? "Save the imported and found names too?\n\nYes: your own names and "
                        "comments, and the imported or found name of every address you have "
                        "not named.\nNo: your own names and comments only."
                      : "Save the imported names too?\n\nYes: your own names and comments, and "
                        "the imported name of every address you have not named.\nNo: your "
                        "own names and comments only.",
            {"Yes", "No", "Cancel"});
        // The answer is the index in the button list: 0 Yes, 1 No, 2 Cancel.
        if (answer == 2) return false;
        imported = answer == 0;
    }
    const QString title = QStringLiteral("Save Symbols");
    QFileDialog dialog(owner, title, StartFolder(title, imageFileName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Symbol Files (*.sym)"), AllFiles});
    // A name typed without an extension is given .sym.
    dialog.setDefaultSuffix(QStringLiteral("sym"));
    // For example, an image "/games/a.b.exe" offers "a.b.sym": completeBaseName drops only the
    // last suffix.
    if (!imageFileName.empty())
        dialog.selectFile(QFileInfo(NativeName(imageFileName)).completeBaseName() +
                          QStringLiteral(".sym"));
    const QString chosen = ChooseFile(dialog);
    if (chosen.isEmpty()) return false;
    SaveSymbolFile(EncodedName(chosen), image, imported, withFound);
    return true;
}

} // namespace kelpo
