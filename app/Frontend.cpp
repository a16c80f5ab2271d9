/*
 * Implements the main window. It builds the file chooser, buttons and menus, loads files into the
 * current image, and opens disassembly and hex editor windows over that image. Every file load
 * (buttons, menus, the Open dialog, recent files, drops, the command line) goes through LoadFile,
 * which asks about unsaved work, hands disc images to LoadDisc and notes a recent file on success.
 * Image windows are children of this window and share images by shared_ptr, so ShownBy and
 * ShownElsewhere scan the children to decide which close has to ask. Quitting records that the one
 * round of questions has been asked, so the windows closed after it ask nothing.
 */
#include "app/Frontend.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <algorithm>
#include <vector>

#include "app/FormAbt.h"
#include "app/RecentFilesStore.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/DialogFolders.h"
#include "gui/ErrorReport.h"
#include "gui/FileDrops.h"
#include "gui/WindowPlaces.h"
#include "gui/Wiring.h"
#include "windows/dialogs/SymbolFileDialogs.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

namespace kelpo {

namespace {

constexpr std::string_view FormCaption = "Kelpo V1.0 - written by the Kelpo team";

// The window's outer rectangle at design time; the frame and caption take 8 pixels of
// its width and, with the menu bar, 45 of its height.
constexpr QRect FormBounds(260, 192, 541, 229);
constexpr int FrameWidthAllowance = 8;
constexpr int FrameHeightAllowance = 45;

constexpr QRect Panel1Bounds(8, 8, 361, 169);
constexpr QRect DirectoryListBox1Bounds(16, 16, 113, 113);
constexpr int DirectoryListBox1ItemHeight = 16;
constexpr QRect FileListBox1Bounds(128, 16, 105, 113);
constexpr int FileListBox1ItemHeight = 13;
constexpr QRect DriveComboBox1Bounds(16, 134, 217, 19);
constexpr QRect ButtonLoadFileBinBounds(240, 24, 105, 49);
constexpr QRect ButtonLoadFilePSEBounds(240, 96, 105, 49);
constexpr QRect Panel2Bounds(376, 8, 153, 169);
constexpr QRect ButtonDisAssBounds(16, 24, 121, 49);
constexpr QRect ButtonHexEditBounds(16, 88, 121, 49);

// The settings' name for the place of this window.
const char* const PlaceName = "Main";
// This is both the Open dialog's title and the key under which its last folder is remembered.
const char* const OpenDialogName = "Open";

// The Recent Files menu's own items, told from the files by their data.
constexpr int RemoveMissingItem = -1;
// Both are negative, so they never clash with the file indexes, which start at 0.
constexpr int ClearListItem = -2;

QString NativeName(const std::string& fileName) {
    // File names travel as std::string in the file system's encoding, and QFile decodeName and
    // encodeName convert between that and QString.
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string EncodedName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The recent file's menu text: its number as the key to choose it by, its whole name, and
// the kind it opens as.
QString RecentFileCaption(std::size_t index, const TRecentFile& file) {
    QString name = QDir::toNativeSeparators(NativeName(file.FileName));
    if (!file.DiscPath.empty()) name += QStringLiteral(": ") + Latin1(file.DiscPath);
    // A literal & is doubled so the menu shows it instead of taking it as an accelerator; only the
    // leading &N acts as a key.
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2 (%3)")
        .arg((index + 1) % 10)
        .arg(name, Latin1(RecentKindText(file)));
}

QFrame* MakePanel(QWidget* parent, const QRect& bounds) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setGeometry(bounds);
    return panel;
}

} // namespace

TFormFrontEnd::TFormFrontEnd(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(Latin1(FormCaption));
    setFont(WindowFont());
    SetTextColor(this, WindowTextColor());
    CreateControls();
    // This runs after CreateControls has moved the window to its design place, so a remembered
    // place wins.
    RestoreWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceOnly);
    // Starts with no image and no file name.
    FormCreate();
}

void TFormFrontEnd::CreateMenus() {
    File2 = menuBar()->addMenu(QStringLiteral("&File"));
    Open1 = File2->addAction(QStringLiteral("&Open..."));
    Open1->setShortcut(QKeySequence::Open);
    OpenDiscImage1 = File2->addAction(QStringLiteral("Open &Disc Image..."));
    RecentFiles1 = File2->addMenu(QStringLiteral("Recent &Files"));
    File2->addSeparator();
    LoadRamDump1 = File2->addAction(QStringLiteral("Load &RAM Dump"));
    LoadElf1 = File2->addAction(QStringLiteral("Load &ELF"));
    LoadRawAtAddress1 = File2->addAction(QStringLiteral("Load Raw at &Address..."));
    File2->addSeparator();
    ConnectToEmulator1 = File2->addAction(QStringLiteral("&Connect to Emulator..."));
    WireSignal(ConnectToEmulator1, &QAction::triggered, this,
               &TFormFrontEnd::ConnectToEmulator1Click);
    File1 = menuBar()->addMenu(QStringLiteral("&Help"));
    About1 = File1->addAction(QStringLiteral("&About"));
    WireSignal(LoadRamDump1, &QAction::triggered, this, &TFormFrontEnd::LoadRamDump1Click);
    WireSignal(LoadElf1, &QAction::triggered, this, &TFormFrontEnd::LoadElf1Click);
    WireSignal(About1, &QAction::triggered, this, &TFormFrontEnd::About1Click);
    WireSignal(Open1, &QAction::triggered, this, &TFormFrontEnd::Open1Click);
    WireSignal(OpenDiscImage1, &QAction::triggered, this, &TFormFrontEnd::OpenDiscImage1Click);
    WireSignal(LoadRawAtAddress1, &QAction::triggered, this,
               &TFormFrontEnd::LoadRawAtAddress1Click);
    WireSignal(RecentFiles1, &QMenu::aboutToShow, this, &TFormFrontEnd::RecentFiles1Popup);
    WireSignal(RecentFiles1, &QMenu::triggered, this, &TFormFrontEnd::RecentFiles1Trigger);
    WireEvent(this, QEvent::Close, this, &TFormFrontEnd::WindowClose);
    // Without this, Qt delivers no drag-enter or drop events to the window.
    setAcceptDrops(true);
    WireEvent(this, QEvent::DragEnter, this, &TFormFrontEnd::FormDragEnter);
    WireEvent(this, QEvent::Drop, this, &TFormFrontEnd::FormDragDrop);
    // Filled before it first shows, so that the File menu shows it as a submenu.
    RecentFiles1Popup();
}

void TFormFrontEnd::CreateControls() {
    CreateMenus();

    auto* client = new QWidget(this);
    // 541 - 8 = 533 wide and 229 - 45 = 184 high. The menu bar's height is added back in the
    // resize at the end.
    client->setFixedSize(FormBounds.width() - FrameWidthAllowance,
                         FormBounds.height() - FrameHeightAllowance);
    setCentralWidget(client);

    Panel1 = MakePanel(client, Panel1Bounds);
    DirectoryListBox1 = new TDirectoryListBox(Panel1);
    DirectoryListBox1->setGeometry(DirectoryListBox1Bounds);
    DirectoryListBox1->SetItemHeight(DirectoryListBox1ItemHeight);
    FileListBox1 = new TFileListBox(Panel1);
    FileListBox1->setGeometry(FileListBox1Bounds);
    FileListBox1->SetItemHeight(FileListBox1ItemHeight);
    DriveComboBox1 = new TDriveComboBox(Panel1);
    DriveComboBox1->setGeometry(DriveComboBox1Bounds);
    ButtonLoadFileBin = MakeButton(Panel1, ButtonLoadFileBinBounds, "Load Raw File", TTabStop::Yes);
    ButtonLoadFilePSE = MakeButton(Panel1, ButtonLoadFilePSEBounds, "Load PSX .EXE", TTabStop::Yes);

    Panel2 = MakePanel(client, Panel2Bounds);
    ButtonDisAss = MakeButton(Panel2, ButtonDisAssBounds, "Disassemble", TTabStop::Yes);
    ButtonHexEdit = MakeButton(Panel2, ButtonHexEditBounds, "Hex Edit", TTabStop::Yes);

    // The chooser's chain: the drive shows its directories, the directory its files.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    DriveComboBox1->SetDrive(QDir::currentPath());
    DirectoryListBox1->SetDirectory(QDir::currentPath());

    // This chain sets the Tab order: Load Raw File, files, drive, Load PSX .EXE, directories, Hex
    // Edit, Disassemble.
    setTabOrder(ButtonLoadFileBin, FileListBox1);
    setTabOrder(FileListBox1, DriveComboBox1);
    setTabOrder(DriveComboBox1, ButtonLoadFilePSE);
    setTabOrder(ButtonLoadFilePSE, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, ButtonHexEdit);
    setTabOrder(ButtonHexEdit, ButtonDisAss);
    ButtonLoadFileBin->setFocus();

    WireSignal(ButtonLoadFileBin, &QPushButton::clicked, this,
               &TFormFrontEnd::ButtonLoadFileBinClick);
    WireSignal(ButtonLoadFilePSE, &QPushButton::clicked, this,
               &TFormFrontEnd::ButtonLoadFilePSEClick);
    WireSignal(ButtonDisAss, &QPushButton::clicked, this, &TFormFrontEnd::ButtonDisAssClick);
    WireSignal(ButtonHexEdit, &QPushButton::clicked, this, &TFormFrontEnd::ButtonHexEditClick);

    move(FormBounds.topLeft());
    // The window gets the client size plus the menu bar, so the panels keep their design
    // positions.
    resize(client->width(), client->height() + menuBar()->sizeHint().height());
}

// Loads the file into a new image of the kind. A load that fails in an orderly way has
// told the user and still becomes the current image, but the caption names no file then;
// an I/O error leaves before that, so the previous image stays, and with it the caption.
bool TFormFrontEnd::LoadFile(const std::string& name, TImageKind kind, std::uint32_t rawBase) {
    // An empty name (nothing selected) or a refusal to drop unsaved work returns before anything
    // changes.
    if (name.empty() || !MayReplaceCurrentImage()) return false;
    // A Detect request is resolved here into the kind used to load the file; a disc image is
    // handled entirely by LoadDisc.
    const TImageKind loadedAs = ResolveImageKind(kind, name);
    if (loadedAs == TImageKind::Disc) return LoadDisc(name);
    // What the load tells, and an I/O error it raises, say which file it was about.
    const TMessagesAbout aboutTheFile(name);
    std::shared_ptr<TAccess> image;
    try {
        image = LoadImageFile(name, loadedAs, rawBase);
    } catch (const EInOutError& error) {
        // The same error is rethrown with its code, its message now naming the file.
        throw EInOutError(error.ErrorCode, aboutTheFile.Named(error.what()));
    }
    // A failed image is still made current, but without a file name, and it is not noted as a
    // recent file.
    const bool loaded = !image->Failed;
    ShowCurrent(std::move(image), loaded ? name : std::string());
    // Kept by its whole name, so that it opens again from any folder.
    if (loaded)
        NoteRecentFile({EncodedName(QFileInfo(NativeName(name)).absoluteFilePath()), loadedAs,
                        loadedAs == TImageKind::Raw ? rawBase : 0});
    return loaded;
}

void TFormFrontEnd::ShowCurrent(std::shared_ptr<TAccess> image, const std::string& fileName) {
    CurrentFileName = fileName;
    CurrentImage = std::move(image);
    setWindowTitle(CaptionNaming(FormCaption, CurrentFileName));
}

void TFormFrontEnd::OpenFile(const std::string& name, TImageKind kind, std::uint32_t rawBase) {
    if (LoadFile(name, kind, rawBase)) ButtonDisAssClick();
}

void TFormFrontEnd::LoadSelectedFile(TImageKind kind) {
    LoadFile(FileListBox1->FileName(), kind);
}

void TFormFrontEnd::StartWith(const TKelpoArguments& arguments) {
    // Run as a handler: an I/O error is reported as one in the window would be.
    RunHandler([&] {
        // A live target takes the place of any file; OpenLive imports the symbol files itself.
        if (arguments.Live) return OpenLive(*arguments.Live, arguments.SymbolFiles);
        if (arguments.FileName.empty() ||
            !LoadFile(arguments.FileName, arguments.Kind, arguments.Base))
            return;
        // Symbol files are imported only into an image that loaded, which is now CurrentImage.
        ImportSymbolFiles(*CurrentImage, arguments.SymbolFiles);
        ButtonDisAssClick();
    });
}

void TFormFrontEnd::FormCreate() {
    CurrentImage.reset();
    CurrentFileName.clear();
}

void TFormFrontEnd::ButtonLoadFileBinClick() {
    LoadSelectedFile(TImageKind::Raw);
}

void TFormFrontEnd::ButtonLoadFilePSEClick() {
    LoadSelectedFile(TImageKind::Psx);
}

void TFormFrontEnd::LoadRamDump1Click() {
    LoadMenuChoice(TImageKind::Ram);
}

void TFormFrontEnd::LoadElf1Click() {
    LoadMenuChoice(TImageKind::Elf);
}

void TFormFrontEnd::LoadMenuChoice(TImageKind kind) {
    // A menu item says why it did nothing; the buttons keep their quiet way.
    if (FileListBox1->FileName().empty()) return ShowMessage("Select a file first.");
    LoadSelectedFile(kind);
}

void TFormFrontEnd::Open1Click() {
    const QString title = QLatin1String(OpenDialogName);
    QFileDialog dialog(this, title, DialogStartFolder(title, FileListBox1->Directory()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("PS-X EXE (*.exe *.psx)"), QStringLiteral("ELF (*.elf)"),
                           QStringLiteral("RAM dumps (*.bin *.ram *.dmp *.mem)"),
                           QStringLiteral("Disc images (*.cue *.bin *.iso *.img)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    // The folder is remembered before the load, so a failed load still keeps it.
    RememberDialogFolder(title, chosen);
    OpenFile(EncodedName(chosen), TImageKind::Detect);
}

void TFormFrontEnd::RecentFiles1Popup() {
    // The menu is rebuilt from scratch, so it always reflects the stored list.
    RecentFiles1->clear();
    const std::vector<TRecentFile> files = ReadRecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* item = RecentFiles1->addAction(RecentFileCaption(i, files[i]));
        // The index is stored as item data for RecentFiles1Trigger to map back into the list.
        item->setData(static_cast<int>(i));
        // A file that is gone is shown greyed until it is removed.
        item->setEnabled(QFileInfo(NativeName(files[i].FileName)).isFile());
    }
    if (files.empty()) RecentFiles1->addAction(QStringLiteral("(none)"))->setEnabled(false);
    RecentFiles1->addSeparator();
    QAction* removeMissing = RecentFiles1->addAction(QStringLiteral("Remove &Missing"));
    removeMissing->setData(RemoveMissingItem);
    QAction* clearList = RecentFiles1->addAction(QStringLiteral("&Clear List"));
    clearList->setData(ClearListItem);
    // With no files, both commands are disabled along with the "(none)" placeholder.
    removeMissing->setEnabled(!files.empty());
    clearList->setEnabled(!files.empty());
}

void TFormFrontEnd::RecentFiles1Trigger(QAction* item) {
    bool isNumber = false;
    const int chosen = item->data().toInt(&isNumber);
    // The "(none)" placeholder carries no data, so toInt fails and the choice is ignored.
    if (!isNumber) return;
    // The list is read again from the store, and an index no longer in range is ignored below.
    std::vector<TRecentFile> files = ReadRecentFiles();
    if (chosen == ClearListItem) {
        // Clear List writes an empty list.
        WriteRecentFiles({});
    } else if (chosen == RemoveMissingItem) {
        std::erase_if(files, [](const TRecentFile& file) {
            return !QFileInfo(NativeName(file.FileName)).isFile();
        });
        WriteRecentFiles(files);
    } else if (chosen >= 0 && static_cast<std::size_t>(chosen) < files.size()) {
        const TRecentFile file = files[static_cast<std::size_t>(chosen)];
        if (!file.DiscPath.empty())
            OpenRecentDiscFile(file);
        else
            OpenFile(file.FileName, file.Kind, file.Base);
    }
    // Rebuilt so the menu shows what just changed, such as a file newly noted by OpenFile.
    RecentFiles1Popup();
}

bool TFormFrontEnd::FormDragEnter(QDragEnterEvent& event) {
    AcceptFileDrag(event);
    return true;
}

bool TFormFrontEnd::FormDragDrop(QDropEvent& event) {
    const std::vector<std::string> files = DroppedFiles(event);
    // One image at a time: the first file dropped.
    if (!files.empty()) OpenFile(files.front(), TImageKind::Detect);
    return true;
}

void TFormFrontEnd::ButtonDisAssClick() {
    // Without a loaded image the button does nothing.
    if (CurrentImage) OpenDisassembly(CurrentImage, CurrentFileName);
}

TFormDis* TFormFrontEnd::OpenDisassembly(const std::shared_ptr<TAccess>& image,
                                         const std::string& fileName) {
    // Owned by this window; closing it only hides it.
    auto* window = new TFormDis(this);
    window->Image = image;
    window->FileName = fileName;
    // A close of this window now goes through ImageWindowCloseQuery first.
    WireNotice(window->OnCloseQuery, this, &TFormFrontEnd::ImageWindowCloseQuery);
    AddLiveFaces(window);
    window->show();
    return window;
}

void TFormFrontEnd::ButtonHexEditClick() {
    // Nothing opens until an image has been loaded.
    if (!CurrentImage) return;
    auto* form = new TFormHexEdit(this);
    form->Image = CurrentImage;
    form->FileName = CurrentFileName;
    WireNotice(form->OnCloseQuery, this, &TFormFrontEnd::ImageWindowCloseQuery);
    AddLiveFaces(form);
    form->show();
    // Checked once; a later failure closes the window by its own timer.
    if (form->ReadFailed) ShowMessage("Failed To Read");
}

void TFormFrontEnd::About1Click() {
    // Lives on the stack: exec blocks until OK, and the dialog is destroyed on return.
    TFormAbout about;
    about.exec();
}

// Unsaved work

bool TFormFrontEnd::WindowClose(QCloseEvent& event) {
    bool canClose = true;
    // Once Quitting is set, a later close skips the questions.
    if (!Quitting) FormCloseQuery(canClose);
    if (canClose) {
        // This must come before the children close, because RememberPlaces records only visible
        // windows.
        RememberPlaces();
        // Every image has been asked about once: the windows go with this one, unasked,
        // and the program ends with them.
        Quitting = true;
        for (QObject* child : children())
            if (auto* window = qobject_cast<QWidget*>(child); window && window->isWindow())
                window->close();
        return false;
    }
    // An ignored close event keeps the main window open.
    event.ignore();
    return true;
}

TFormFrontEnd::TShownImage TFormFrontEnd::ShownBy(QObject* window) {
    const auto* widget = qobject_cast<QWidget*>(window);
    // Hidden image windows count as showing nothing, because a closed image window is only hidden
    // and would otherwise keep its image counted.
    if (!widget || !widget->isVisible()) return {};
    if (const auto* dis = qobject_cast<TFormDis*>(window)) return {dis->Image, dis->FileName};
    if (const auto* hex = qobject_cast<TFormHexEdit*>(window)) return {hex->Image, hex->FileName};
    return {};
}

void TFormFrontEnd::RememberPlaces() const {
    RememberWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceOnly);
    // The windows still open go with this one; a new one of each kind opens where they were.
    for (QObject* child : children()) {
        const auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->isVisible()) continue;
        if (const auto* dis = qobject_cast<TFormDis*>(child)) dis->RememberPlace();
        if (const auto* hex = qobject_cast<TFormHexEdit*>(child)) hex->RememberPlace();
    }
}

bool TFormFrontEnd::ShownElsewhere(const std::shared_ptr<TAccess>& image,
                                   const QObject* except) const {
    // Images are compared by pointer. Callers pass a non-null image, because an empty
    // TShownImage's null Image would otherwise match.
    for (QObject* child : children())
        if (child != except && ShownBy(child).Image == image) return true;
    return false;
}

bool TFormFrontEnd::MayReplaceCurrentImage() {
    // With another window still showing the image, replacing it drops nothing yet, so no question
    // is asked now.
    if (!CurrentImage || ShownElsewhere(CurrentImage, nullptr)) return true;
    return UnsavedWork.MayDrop(this, *CurrentImage, CurrentFileName);
}

void TFormFrontEnd::FormCloseQuery(bool& canClose) {
    // The current image first, then each image only windows still show, once each.
    std::vector<TShownImage> dropped;
    if (CurrentImage) dropped.push_back({CurrentImage, CurrentFileName});
    for (QObject* child : children()) {
        TShownImage shown = ShownBy(child);
        if (!shown.Image) continue;
        // Several windows over one image ask only once, under the file name seen first.
        const bool known = std::any_of(dropped.begin(), dropped.end(), [&](const TShownImage& d) {
            return d.Image == shown.Image;
        });
        if (!known) dropped.push_back(std::move(shown));
    }
    for (const TShownImage& shown : dropped) {
        // The first refusal stops the close, and later images are not asked about.
        if (!UnsavedWork.MayDrop(this, *shown.Image, shown.FileName)) {
            canClose = false;
            return;
        }
    }
}

void TFormFrontEnd::ImageWindowCloseQuery(QWidget* sender, bool& canClose) {
    // The images were all asked about when quitting began.
    if (Quitting) return;
    const TShownImage shown = ShownBy(sender);
    // The current image stays reachable from the main window, and another window's image stays
    // alive, so neither close drops work.
    if (!shown.Image || shown.Image == CurrentImage || ShownElsewhere(shown.Image, sender)) return;
    // The sender is the parent of the question, so it appears over the window being closed.
    canClose = UnsavedWork.MayDrop(sender, *shown.Image, shown.FileName);
}

QString TFormFrontEnd::CaptionFor(const std::string& fileName) {
    // Gives the same caption that ShowCurrent sets.
    return CaptionNaming(FormCaption, fileName);
}

} // namespace kelpo
