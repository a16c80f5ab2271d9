#include "windows/disview/FormDisAss.h"

#include <QFile>
#include <QFileDialog>

#include "analysis/listing/Listing.h"
#include "gui/DialogFolders.h"
#include "gui/SaveDialog.h"
#include "r3000/decoder/R3000.h"
#include "windows/keep/ImageFiles.h"

namespace kelpo {

// Writes the whole image as an assembly listing, starting at the view's alignment offset,
// decoded and annotated with the view's options.
// A failure to create, write or close the file is left to the default error report; what
// was written stays. The view decodes its lines again at its next drawing, so it is not
// redrawn here.
void TFormDis::SaveAssembly1Click() {
    std::string fileName;
    if (!Image) return;
    const QString dialogName = QStringLiteral("Save Assembly");
    // Moved only to a remembered folder: otherwise it stays where the user last left it.
    if (const auto folder = RememberedDialogFolder(dialogName)) SaveDialog1->setDirectory(*folder);
    if (!ChooseFileToWrite(*SaveDialog1, fileName)) return;
    RememberDialogFolder(dialogName, QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (!Decoder) Decoder = std::make_unique<TR3000>();
    SaveListing(fileName, *Image, *Decoder, View.CurrentAddress, Options, ShownStructure());
}

// The whole image as assembly for GNU as that rebuilds its bytes, whatever the view shows:
// the same file kelpo-list --gas writes. A structure the window has found for the image as it
// is now serves; it is not found twice.
void TFormDis::ExportGasAssembly1Click() {
    if (Image)
        ExportGasAssemblyToChosenFile(this, *Image, FileName,
                                      [this] { return Structure->CurrentFor(*Image); });
}

} // namespace kelpo
