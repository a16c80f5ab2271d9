// Comparing the image of a window with another file, or with its own file as last loaded:
// the list of differing ranges, which moves the window, and the marks while it is open.

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "analysis/compare/DiffText.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "formats/loading/ImageKind.h"
#include "gui/Controls.h"
#include "gui/DialogFolders.h"
#include "gui/Wiring.h"
#include "windows/shell/FormPlaces.h"
#include "windows/shell/ImageWindow.h"

namespace kelpo {

namespace {

// Both the dialog's title and the key under which its last folder is remembered.
const char* const CompareTitle = "Compare With";

} // namespace

void TImageWindow::AddCompareItems(QMenu* file) {
    file->addSeparator();
    // Added after a separator at the end of the File menu.
    CompareWith1 = file->addAction(QStringLiteral("Co&mpare With..."));
    CompareWithDisk1 = file->addAction(QStringLiteral("Compare with the File on &Disk"));
    WireSignal(CompareWith1, &QAction::triggered, this, &TImageWindow::CompareWith1Click);
    WireSignal(CompareWithDisk1, &QAction::triggered, this, &TImageWindow::CompareWithDisk1Click);
}

void TImageWindow::CompareWith1Click() {
    TakeFocus();
    if (!Image) return;
    const QString title = QLatin1String(CompareTitle);
    // Without a file name the dialog falls back to the current folder, otherwise to the folder of
    // the image's file.
    const QString fallback = FileName.empty()
                                 ? QDir::currentPath()
                                 : QFileInfo(QFile::decodeName(FileName.c_str())).absolutePath();
    QFileDialog dialog(this, title, DialogStartFolder(title, fallback));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or choosing nothing, leaves any open comparison as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    RememberDialogFolder(title, chosen);
    // Turned back into the local file name encoding for the loader.
    const std::string name = QFile::encodeName(chosen).toStdString();
    // Loaded as its content says, as the main window's Detect does; a failure has said why.
    std::shared_ptr<TAccess> other;
    try {
        other = LoadImageFile(name, TImageKind::Detect);
        // A failed load has already said why; an EInOutError is shown here instead.
        if (other->Failed) return;
    } catch (const EInOutError& error) {
        ShowMessage(error.what());
        return;
    }
    // The list is named by the chosen file's name, without its folder.
    Compare(std::move(other), QFileInfo(chosen).fileName().toStdString());
}

void TImageWindow::CompareWithDisk1Click() {
    TakeFocus();
    if (!Image) return;
    // The image's file as last loaded; null when it is too large to keep beside the image.
    std::shared_ptr<const TAccess> loaded = ImageAsLoaded(*Image);
    if (!loaded) {
        ShowMessage("The image is too large to compare.");
        return;
    }
    Compare(std::move(loaded), "the file on disk");
}

void TImageWindow::Compare(std::shared_ptr<const TAccess> other, const std::string& otherName) {
    // Replaces any earlier comparison; the list is made once and reused, so a window has one
    // comparison at a time.
    Compared = std::move(other);
    ComparedName = otherName;
    if (!ComparedList) {
        ComparedList = new TFormPlaces(this);
        ComparedList->OnChoose = [this](std::size_t row) {
            const std::vector<TDifference>& runs = Comparison.Differences();
            // A chosen row goes to where its range's first byte shows; a row beyond the current
            // differences is ignored.
            if (row < runs.size()) GoTo(HitPlace(runs[row].First));
        };
        // Closing the list ends the comparison: the marks go.
        WireEvent(ComparedList.data(), QEvent::Close, this, &TImageWindow::ComparedListClose);
    }
    CompareAgain();
    ComparedList->show();
    ComparedList->raise();
    ComparedList->activateWindow();
    // Drawn at once so the marks of the new comparison show.
    FormPaint();
}

void TImageWindow::CompareAgain() {
    // Nothing while the list is closed, since closing dropped Compared.
    if (!ComparedList || !Compared || !Image) return;
    // A copy of the pointer is held by the row callback, so rows can still be drawn after Compared
    // is replaced or reset.
    const std::shared_ptr<const TAccess> other = Compared;
    const TAccess* images[] = {Image.get(), other.get()};
    Comparison = TComparisonMarks(CompareImages(images));
    const std::size_t count = Comparison.Differences().size();
    // For example, one range gives "Compared with the file on disk: 1 range differs".
    const std::string caption = "Compared with " + ComparedName + ": " + GroupedCount(count) +
                                (count == 1 ? " range differs" : " ranges differ");
    ComparedList->Fill(CaptionNaming(caption, FileName),
                       count == 0 ? "No byte differs." : std::string(), count,
                       [this, other](std::size_t row) {
                           std::string line;
                           const std::vector<TDifference>& runs = Comparison.Differences();
                           if (row >= runs.size()) return line;
                           const TAccess* both[] = {Image.get(), other.get()};
                           AppendDifferenceLine(line, runs[row], both);
                           if (!line.empty()) line.pop_back(); // its line feed
                           return line;
                       });
}

void TImageWindow::ComparedListClose(QCloseEvent& /*event*/) {
    // Dropping Compared makes CompareAgain do nothing until the next Compare, and the empty marks
    // draw nothing.
    Compared.reset();
    Comparison = TComparisonMarks();
    FormPaint();
}

bool TImageWindow::ComparisonMarksAny(std::uint32_t first, std::uint32_t count) const {
    // Marks count only while the list is open.
    return ComparedList && Comparison.MarksAny(first, count);
}

} // namespace kelpo
