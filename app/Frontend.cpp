#include "app/Frontend.h"

#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <algorithm>
#include <vector>

#include "app/FormAbt.h"
#include "disview/FormDisAss.h"
#include "elfimage/AcElf.h"
#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "hexedit/FormHEd.h"
#include "image/AcFile.h"
#include "image/AcFilePSE.h"
#include "image/AcRamDump.h"
#include "runtime/Messages.h"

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
    FormCreate();
}

void TFormFrontEnd::CreateMenus() {
    File2 = menuBar()->addMenu(QStringLiteral("&File"));
    LoadRamDump1 = File2->addAction(QStringLiteral("Load &RAM Dump"));
    LoadElf1 = File2->addAction(QStringLiteral("Load &ELF"));
    File1 = menuBar()->addMenu(QStringLiteral("&Help"));
    About1 = File1->addAction(QStringLiteral("&About"));
    WireSignal(LoadRamDump1, &QAction::triggered, this, &TFormFrontEnd::LoadRamDump1Click);
    WireSignal(LoadElf1, &QAction::triggered, this, &TFormFrontEnd::LoadElf1Click);
    WireSignal(About1, &QAction::triggered, this, &TFormFrontEnd::About1Click);
    WireEvent(this, QEvent::Close, this, &TFormFrontEnd::WindowClose);
}

void TFormFrontEnd::CreateControls() {
    CreateMenus();

    auto* client = new QWidget(this);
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
    resize(client->width(), client->height() + menuBar()->sizeHint().height());
}

// Loads the selected file into a new image of the kind. A load that fails in an orderly
// way has told the user and still becomes the current image, but the caption names no
// file then; an I/O error leaves this handler before that, so the previous image stays,
// and with it the caption.
template <class TImageKind> void TFormFrontEnd::LoadSelectedFile() {
    const std::string name = FileListBox1->FileName();
    if (name.empty() || !MayReplaceCurrentImage()) return;
    auto image = std::make_shared<TImageKind>();
    image->LoadFromFile(name);
    CurrentFileName = image->Failed ? std::string() : name;
    CurrentImage = std::move(image);
    setWindowTitle(CaptionNaming(FormCaption, CurrentFileName));
}

void TFormFrontEnd::FormCreate() {
    CurrentImage.reset();
    CurrentFileName.clear();
}

void TFormFrontEnd::ButtonLoadFileBinClick() {
    LoadSelectedFile<TAcFile>();
}

void TFormFrontEnd::ButtonLoadFilePSEClick() {
    LoadSelectedFile<TAcFilePSE>();
}

void TFormFrontEnd::LoadRamDump1Click() {
    LoadSelectedFile<TAcRamDump>();
}

void TFormFrontEnd::LoadElf1Click() {
    LoadSelectedFile<TAcElf>();
}

void TFormFrontEnd::ButtonDisAssClick() {
    if (!CurrentImage) return;
    // Owned by this window; closing it only hides it.
    auto* window = new TFormDis(this);
    window->Image = CurrentImage;
    window->FileName = CurrentFileName;
    WireNotice(window->OnCloseQuery, this, &TFormFrontEnd::ImageWindowCloseQuery);
    window->show();
}

void TFormFrontEnd::ButtonHexEditClick() {
    if (!CurrentImage) return;
    auto* form = new TFormHexEdit(this);
    form->Image = CurrentImage;
    form->FileName = CurrentFileName;
    WireNotice(form->OnCloseQuery, this, &TFormFrontEnd::ImageWindowCloseQuery);
    form->show();
    // Checked once; a later failure closes the window by its own timer.
    if (form->ReadFailed) ShowMessage("Failed To Read");
}

void TFormFrontEnd::About1Click() {
    TFormAbout about;
    about.exec();
}

// Unsaved work

bool TFormFrontEnd::WindowClose(QCloseEvent& event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) return false;
    event.ignore();
    return true;
}

TFormFrontEnd::TShownImage TFormFrontEnd::ShownBy(QObject* window) {
    const auto* widget = qobject_cast<QWidget*>(window);
    if (!widget || !widget->isVisible()) return {};
    if (const auto* dis = qobject_cast<TFormDis*>(window)) return {dis->Image, dis->FileName};
    if (const auto* hex = qobject_cast<TFormHexEdit*>(window)) return {hex->Image, hex->FileName};
    return {};
}

bool TFormFrontEnd::ShownElsewhere(const std::shared_ptr<TAccess>& image,
                                   const QObject* except) const {
    for (QObject* child : children())
        if (child != except && ShownBy(child).Image == image) return true;
    return false;
}

bool TFormFrontEnd::MayReplaceCurrentImage() {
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
        const bool known = std::any_of(dropped.begin(), dropped.end(), [&](const TShownImage& d) {
            return d.Image == shown.Image;
        });
        if (!known) dropped.push_back(std::move(shown));
    }
    for (const TShownImage& shown : dropped) {
        if (!UnsavedWork.MayDrop(this, *shown.Image, shown.FileName)) {
            canClose = false;
            return;
        }
    }
}

void TFormFrontEnd::ImageWindowCloseQuery(QWidget* sender, bool& canClose) {
    const TShownImage shown = ShownBy(sender);
    if (!shown.Image || shown.Image == CurrentImage || ShownElsewhere(shown.Image, sender)) return;
    canClose = UnsavedWork.MayDrop(sender, *shown.Image, shown.FileName);
}

} // namespace kelpo
