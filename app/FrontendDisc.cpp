// The main window's work with disc images: the Disc window a disc opens, the boot executable
// loaded with it, the files opened from it (and again from Recent Files), and raw files
// loaded at an address.

#include <QFileDialog>
#include <QFileInfo>

#include "analysis/navigation/AddressEntry.h"
#include "app/Frontend.h"
#include "app/RecentFilesStore.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscImage.h"
#include "gui/DialogFolders.h"
#include "gui/Wiring.h"
#include "windows/dialogs/FormEnterText.h"
#include "windows/disc/FormDisc.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

namespace {

// Each title is also the key under which DialogStartFolder and RememberDialogFolder keep a
// dialog's folder, so the two dialogs start in folders of their own; LoadRawDialogName is also the
// caption of the address request.
const char* const OpenDiscDialogName = "Open Disc Image";
const char* const LoadRawDialogName = "Load Raw at Address";

// NativeName and EncodedName turn a byte-string file name into a QString and back through Qt's
// file name encoding, so a name from a dialog reaches the loaders as the same bytes.
QString NativeName(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string EncodedName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// Relative names are made absolute against the current folder, so a Recent Files entry still names
// the same file after the current folder changes.
std::string WholeName(const std::string& fileName) {
    return EncodedName(QFileInfo(NativeName(fileName)).absoluteFilePath());
}

// The name a disc file's image goes by: the file as if extracted beside the disc image, so
// that captions show its own name and the save dialogs start in the disc's folder.
std::string DiscFileName(const TDisc& disc, std::string_view name) {
    // For the image "/cd/game.cue" and the name "MAIN.EXE" the result is "/cd/MAIN.EXE"; an image
    // name with no slash gives just "MAIN.EXE".
    const std::string& image = disc.ImageName();
    const std::size_t slash = image.rfind('/');
    return (slash == std::string::npos ? std::string() : image.substr(0, slash + 1)) +
           std::string(name);
}

} // namespace

bool TFormFrontEnd::LoadDisc(const std::string& name) {
    // Shared, because the Disc window keeps the disc and files are later loaded from it through
    // that window.
    auto disc = std::make_shared<TDisc>();
    {
        // The block limits this TMessagesAbout to the Open call.
        const TMessagesAbout aboutTheFile(name);
        if (const std::string failure = disc->Open(name); !failure.empty()) {
            ShowMessage(failure);
            return false;
        }
    }
    // The disc goes into Recent Files once it opens, before its boot file is looked for, so it is
    // listed and its window stays open even when the boot file cannot be found or loaded.
    NoteRecentFile({WholeName(name), TImageKind::Disc});
    auto* window = new TFormDisc(this, disc);
    WireNotice(window->OnOpen, this, &TFormFrontEnd::DiscWindowOpen);
    WireNotice(window->ExecutableView, this, &TFormFrontEnd::DiscWindowView);
    window->show();

    std::string problem;
    const TDiscEntry* boot = BootEntryOf(*disc, problem);
    // Without a boot file the Disc window is already shown and stays open; only the problem is
    // told.
    if (!boot) {
        const TMessagesAbout aboutTheFile(name);
        ShowMessage(problem);
        return false;
    }
    // noteRecent is false because the disc itself was noted above; the boot file loads with its
    // kind detected and base 0.
    if (!LoadDiscEntry(disc, *boot, TImageKind::Detect, 0, false)) return false;
    // The window's Executable and ExecutableName are set only after a successful load, from the
    // image LoadDiscEntry has just made current.
    window->Executable = CurrentImage;
    window->ExecutableName = std::string(boot->Name());
    window->TreeSelectionChanged();
    return true;
}

bool TFormFrontEnd::LoadDiscEntry(const std::shared_ptr<const TDisc>& disc, const TDiscEntry& entry,
                                  TImageKind kind, std::uint32_t base, bool noteRecent) {
    // Used as the caption only when the image loads without Failed; a failed image is shown with
    // an empty name.
    const std::string shownName = DiscFileName(*disc, entry.Name());
    const TMessagesAbout aboutTheFile(disc->ImageName() + ": " + entry.Path);
    std::string problem;
    TImageKind loadedAs = kind;
    std::shared_ptr<TAccess> image;
    // An I/O error is raised again with the same error code, its text now naming the disc image
    // and the path inside it.
    try {
        image = LoadDiscFileImage(*disc, entry, kind, base, problem, &loadedAs);
    } catch (const EInOutError& error) {
        throw EInOutError(error.ErrorCode, aboutTheFile.Named(error.what()));
    }
    // A null image means nothing could be made and the problem text says why.
    if (!image) {
        ShowMessage(problem);
        return false;
    }
    const bool loaded = !image->Failed;
    ShowCurrent(std::move(image), loaded ? shownName : std::string());
    // The entry keeps the disc image's absolute name, the kind actually used (loadedAs, which may
    // differ from a requested Detect), the base only for a raw load (otherwise 0), and the path
    // inside the disc.
    if (loaded && noteRecent)
        NoteRecentFile({WholeName(disc->ImageName()), loadedAs,
                        loadedAs == TImageKind::Raw ? base : 0, entry.Path});
    return loaded;
}

void TFormFrontEnd::DiscWindowOpen(TFormDisc* sender, const TDiscEntry& entry, TImageKind kind,
                                   std::uint32_t base) {
    // MayReplaceCurrentImage is asked first, so a refused replacement loads nothing and opens no
    // disassembly.
    if (!MayReplaceCurrentImage() || !LoadDiscEntry(sender->Disc, entry, kind, base, true)) return;
    // Find Loads looks in the PS-X EXE opened last from the disc.
    if (kind == TImageKind::Psx) {
        sender->Executable = CurrentImage;
        sender->ExecutableName = std::string(entry.Name());
    }
    ButtonDisAssClick();
}

// view is set to the last visible disassembly child over the window's executable; when none is
// found, a new one is opened with the extracted-file name as its caption.
void TFormFrontEnd::DiscWindowView(TFormDisc* sender, TFormDis*& view) {
    view = nullptr;
    // With no executable yet, view stays null.
    if (!sender->Executable) return;
    for (QObject* child : children()) {
        auto* dis = qobject_cast<TFormDis*>(child);
        if (dis && dis->isVisible() && dis->Image == sender->Executable) view = dis;
    }
    if (view) return;
    view = OpenDisassembly(sender->Executable, DiscFileName(*sender->Disc, sender->ExecutableName));
}

void TFormFrontEnd::OpenRecentDiscFile(const TRecentFile& file) {
    if (!MayReplaceCurrentImage()) return;
    auto disc = std::make_shared<TDisc>();
    const TMessagesAbout aboutTheFile(file.FileName);
    if (const std::string failure = disc->Open(file.FileName); !failure.empty()) {
        ShowMessage(failure);
        return;
    }
    const TDiscEntry* entry = disc->Find(file.DiscPath);
    // A folder entry is refused just like a path the disc does not have.
    if (!entry || entry->Folder) {
        ShowMessage(file.DiscPath + ": no such file on the disc");
        return;
    }
    // noteRecent is true, so reopening moves the entry to the front of the list.
    if (LoadDiscEntry(disc, *entry, file.Kind, file.Base, true)) ButtonDisAssClick();
}

void TFormFrontEnd::OpenDiscImage1Click() {
    const QString title = QLatin1String(OpenDiscDialogName);
    QFileDialog dialog(this, title, DialogStartFolder(title, FileListBox1->Directory()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Disc images (*.cue *.bin *.iso *.img)"), QStringLiteral("All files (*)")});
    // Cancelling, or accepting with nothing selected, leaves everything as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    RememberDialogFolder(title, chosen);
    OpenFile(EncodedName(chosen), TImageKind::Disc);
}

void TFormFrontEnd::LoadRawAtAddress1Click() {
    const QString title = QLatin1String(LoadRawDialogName);
    QFileDialog dialog(this, title, DialogStartFolder(title, FileListBox1->Directory()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    RememberDialogFolder(title, chosen);
    TTextRequest request;
    request.Caption = LoadRawDialogName;
    request.Prompt = "Address of the file's first byte (hexadecimal):";
    // The text the request starts with.
    request.Text = "80010000";
    request.Refusal = "This address cannot be used";
    // An empty string accepts the text; any other string is the reason it is refused.
    request.Problem = [](const std::string& text) {
        return ReadHexAddress(text) ? std::string()
                                    : std::string("it must be up to eight hexadecimal digits, "
                                                  "with or without 0x");
    };
    const std::optional<std::string> address = EnterText(this, request);
    if (!address) return;
    // The accepted text is read again with ReadHexAddress to get the base.
    OpenFile(EncodedName(chosen), TImageKind::Raw, *ReadHexAddress(*address));
}

} // namespace kelpo
