#include "windows/keep/ImageFiles.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "analysis/gas/GasWriter.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/DialogFolders.h"
#include "gui/Questions.h"
#include "gui/SaveDialog.h"
#include "image/edits/CheatCodes.h"
#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"

namespace kelpo {

namespace {

const char* const IpsFilter = "IPS Patch (*.ips)";
const char* const CheatCodesFilter = "Cheat Codes (*.txt)";
const char* const GasFilter = "Assembly for GNU as (*.s)";

// A save dialog of the title that starts in the folder it last wrote to, or else in the
// loaded file's folder, with the name given.
std::unique_ptr<QFileDialog> SaveDialogNear(QWidget* parent, const QString& title,
                                            const QStringList& filters,
                                            const std::string& loadedFile, const QString& name) {
    std::unique_ptr<QFileDialog> dialog(MakeSaveDialog(parent, filters));
    dialog->setWindowTitle(title);
    if (const auto remembered = RememberedDialogFolder(title))
        dialog->setDirectory(*remembered);
    else if (!loadedFile.empty())
        dialog->setDirectory(
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(loadedFile))).absolutePath());
    if (!name.isEmpty()) dialog->selectFile(name);
    return dialog;
}

// ChooseFileToWrite, the folder chosen remembered for the dialog's next time.
bool ChooseTarget(QFileDialog& dialog, std::string& target) {
    if (!ChooseFileToWrite(dialog, target)) return false;
    RememberDialogFolder(dialog.windowTitle(),
                         QFile::decodeName(QByteArray::fromStdString(target)));
    return true;
}

// Any file but the one the image was loaded from may be written; that one only when the
// user says so, as its bytes are the ground every edit is measured against.
bool MayWriteOver(QWidget* parent, const std::string& target, const std::string& loadedFile) {
    if (loadedFile.empty() || !SameFile(target, loadedFile)) return true;
    return AskYesNo(parent, BareFileName(target) +
                                QStringLiteral(" is the file the image was loaded from.\n"
                                               "Write over it?"));
}

bool Written(const std::string& target, const TWriteResult& result) {
    if (result.Written()) return true;
    ShowMessage(target + "\n" + result.Problem);
    return false;
}

// The name with the filter's extension when the user typed none.
std::string WithExtension(const std::string& target, const char* extension) {
    if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(target))).suffix().isEmpty())
        return target;
    return target + "." + extension;
}

} // namespace

bool SaveImageAsChosenFile(QWidget* parent, TAccess& image, const std::string& loadedFile) {
    // Told before a file is chosen: no file would help.
    const TFileContents contents = BuildSavedFile(image);
    if (!contents.Problem.empty()) {
        ShowMessage(contents.Problem);
        return false;
    }
    // No name offered: the loaded file's own would be one Return away from writing over it.
    const auto dialog = SaveDialogNear(parent, QStringLiteral("Save Image As"),
                                       {QStringLiteral("All Files (*)")}, loadedFile, QString());
    std::string target;
    if (!ChooseTarget(*dialog, target)) return false;
    if (!MayWriteOver(parent, target, loadedFile)) return false;
    if (!Written(target, WriteContents(target, contents))) return false;
    image.NoteEditsSaved();
    return true;
}

bool ExportEditsToChosenFile(QWidget* parent, const TAccess& image, const std::string& loadedFile) {
    // The name without an extension: the filter chosen gives it one.
    const auto dialog =
        SaveDialogNear(parent, QStringLiteral("Export Edits"),
                       {QString::fromLatin1(IpsFilter), QString::fromLatin1(CheatCodesFilter)},
                       loadedFile, QFileInfo(BareFileName(loadedFile)).completeBaseName());
    std::string target;
    if (!ChooseTarget(*dialog, target)) return false;
    const bool cheatCodes = dialog->selectedNameFilter() == QString::fromLatin1(CheatCodesFilter);
    target = WithExtension(target, cheatCodes ? "txt" : "ips");
    const TFileContents contents = cheatCodes ? BuildCheatCodes(image) : BuildIpsPatch(image);
    if (!contents.Problem.empty()) {
        ShowMessage(contents.Problem);
        return false;
    }
    if (!MayWriteOver(parent, target, loadedFile)) return false;
    return Written(target, WriteContents(target, contents));
}

bool ExportGasAssemblyToChosenFile(
    QWidget* parent, const TAccess& image, const std::string& loadedFile,
    const std::function<std::shared_ptr<const TProgramStructure>()>& shownStructure) {
    const auto dialog = SaveDialogNear(
        parent, QStringLiteral("Export Assembly for GNU as"),
        {QString::fromLatin1(GasFilter), QStringLiteral("All Files (*)")}, loadedFile,
        QFileInfo(BareFileName(loadedFile)).completeBaseName());
    dialog->setDefaultSuffix(QStringLiteral("s"));
    std::string target;
    if (!ChooseTarget(*dialog, target)) return false;
    if (!MayWriteOver(parent, target, loadedFile)) return false;
    try {
        // Asked only now: the image may have changed while the dialogs were open.
        const auto structure = shownStructure ? shownStructure() : nullptr;
        SaveGasAssembly(target, image, structure.get());
    } catch (const EInOutError& error) {
        ShowMessage(target + "\n" + error.what());
        return false;
    }
    return true;
}

void ReadImageAgain(TAccess& image, const std::string& loadedFile) {
    const TMessagesAbout aboutTheFile(loadedFile);
    try {
        image.ReadAgain();
    } catch (const EInOutError& error) {
        throw EInOutError(error.ErrorCode, aboutTheFile.Named(error.what()));
    }
}

} // namespace kelpo
