#include "disview/FormDisAss.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "listing/Listing.h"
#include "r3000/R3000.h"
#include "runtime/Messages.h"

namespace kelpo {

namespace {

// Runs the save dialog until the user cancels or chooses a file in a folder that exists:
// a name typed into a folder that is not there is refused, as the system's save dialogs
// refuse it, and the dialog is shown again.
bool ChooseListingFile(QFileDialog& dialog, std::string& fileName) {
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

} // namespace

// Writes the whole image as an assembly listing, starting at the view's alignment offset,
// decoded and annotated with the view's options.
// A failure to create, write or close the file is left to the default error report; what
// was written stays. The view decodes its lines again at its next drawing, so it is not
// redrawn here.
void TFormDis::SaveAssembly1Click() {
    std::string fileName;
    if (!Image || !ChooseListingFile(*SaveDialog1, fileName)) return;
    if (!Decoder) Decoder = std::make_unique<TR3000>();
    SaveListing(fileName, *Image, *Decoder, CurrentAddress, Options);
}

} // namespace kelpo
