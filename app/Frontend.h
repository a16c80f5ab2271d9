#pragma once
// The main window: a file chooser, two buttons that load the chosen file as a raw file
// or as a PS-X EXE image (and a File menu for the other kinds), and two buttons that open
// windows over the loaded image. A file opened otherwise (File -> Open..., Recent Files,
// dropped on the window, or named on the command line) is loaded as its content shows, or
// as it was last time, and a disassembly window opens over it. It asks before a load, the
// close of the last window over a replaced image or its own close drops unsaved work.

#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/cmdline/KelpoArguments.h"
#include "formats/loading/ImageKind.h"
#include "gui/FileChooser.h"
#include "image/kinds/Access.h"
#include "windows/keep/UnsavedWork.h"
#include "windows/live/LiveLink.h"

class QCloseEvent;
class QWidget;
class QDragEnterEvent;
class QDropEvent;

namespace kelpo {

class TDisc;
class TFormDis;
class TFormDisc;
struct TDiscEntry;
struct TRecentFile;

class TFormFrontEnd : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormFrontEnd(QWidget* parent = nullptr);

    // The image the open buttons work on; empty until the first load. Windows opened
    // over it share it, so a replaced image lives on while they show it.
    const std::shared_ptr<TAccess>& Image() const { return CurrentImage; }

    // Opens what kelpo's command line names: the file, loaded as told (or as its content
    // shows), its symbol files imported, and a disassembly window over it. Nothing opens over
    // a file that did not load; every problem has been told in a message box by then.
    void StartWith(const TKelpoArguments& arguments);

    // File1 is the Help menu, as it has always been named; File2 is the File menu.
    QMenu* File2 = nullptr;
    QAction* Open1 = nullptr;
    QAction* OpenDiscImage1 = nullptr;
    // Rebuilt each time it shows, from the settings.
    QMenu* RecentFiles1 = nullptr;
    QAction* LoadRamDump1 = nullptr;
    QAction* LoadElf1 = nullptr;
    QAction* LoadRawAtAddress1 = nullptr;
    QAction* ConnectToEmulator1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* About1 = nullptr;
    QFrame* Panel1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    QPushButton* ButtonLoadFileBin = nullptr;
    QPushButton* ButtonLoadFilePSE = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* ButtonDisAss = nullptr;
    QPushButton* ButtonHexEdit = nullptr;

    // A running target's memory as the current image (FrontendLive.cpp), the symbol files
    // imported into it; a disassembly window opens over it once the stub has answered.
    void OpenLive(const TLiveTarget& target, const std::vector<std::string>& symbolFiles = {});

    // Asks about the unsaved work of every image the close would drop.
    void FormCloseQuery(bool& canClose);
    // A disassembly or hex editor window is about to close.
    void ImageWindowCloseQuery(QWidget* sender, bool& canClose);

private:
    struct TShownImage {
        std::shared_ptr<TAccess> Image;
        std::string FileName;
    };

    void CreateControls();
    void CreateMenus();
    // Loads the file as the kind (Detect: as its content shows; Raw at rawBase) and makes
    // it the current image, as the load buttons do; true when it loaded, and it is then a
    // recent file. A disc image opens its Disc window and loads its boot executable.
    bool LoadFile(const std::string& name, TImageKind kind, std::uint32_t rawBase = 0);
    // LoadFile, then a disassembly window over the image when it loaded.
    void OpenFile(const std::string& name, TImageKind kind, std::uint32_t rawBase = 0);
    // Makes the image current, its file named in the caption (none after a failed load).
    void ShowCurrent(std::shared_ptr<TAccess> image, const std::string& fileName);
    // A disassembly window over the image, shown.
    TFormDis* OpenDisassembly(const std::shared_ptr<TAccess>& image, const std::string& fileName);

    // Disc images (FrontendDisc.cpp). LoadDisc opens the Disc window and loads the boot
    // executable; LoadDiscEntry loads a disc file as the current image, without asking.
    bool LoadDisc(const std::string& name);
    bool LoadDiscEntry(const std::shared_ptr<const TDisc>& disc, const TDiscEntry& entry,
                       TImageKind kind, std::uint32_t base, bool noteRecent);
    void OpenRecentDiscFile(const TRecentFile& file);
    void DiscWindowOpen(TFormDisc* sender, const TDiscEntry& entry, TImageKind kind,
                        std::uint32_t base);
    void DiscWindowView(TFormDisc* sender, TFormDis*& view);
    void OpenDiscImage1Click();
    void LoadRawAtAddress1Click();
    void LoadSelectedFile(TImageKind kind);
    // The File menu's loads of the selected file.
    void LoadMenuChoice(TImageKind kind);
    bool WindowClose(QCloseEvent& event);
    // The image a window of this one shows, with the file it was loaded from; none for other
    // windows and for hidden ones, which are never shown again.
    static TShownImage ShownBy(QObject* window);
    // Whether a window other than the one given shows the image.
    bool ShownElsewhere(const std::shared_ptr<TAccess>& image, const QObject* except) const;
    // Asks about the unsaved work of the current image that a load would drop; a window
    // still showing it keeps it, to be asked about when the last such window closes.
    bool MayReplaceCurrentImage();
    // Keeps this window's place, and those of the windows it still shows, in the settings.
    void RememberPlaces() const;

    void FormCreate();
    void ButtonLoadFileBinClick();
    void ButtonLoadFilePSEClick();
    void LoadRamDump1Click();
    void LoadElf1Click();
    void Open1Click();
    void RecentFiles1Popup();
    // A recent file, "Remove Missing" or "Clear List" chosen.
    void RecentFiles1Trigger(QAction* item);
    // Files dragged from a file manager: the first one dropped is opened.
    bool FormDragEnter(QDragEnterEvent& event);
    bool FormDragDrop(QDropEvent& event);
    void ButtonDisAssClick();
    void ButtonHexEditClick();
    void About1Click();
    void ConnectToEmulator1Click();
    // The live image's link told of a change: the window waiting for its connection opens.
    void LiveChanged();
    // The window's caption naming the image's file (or live target).
    static QString CaptionFor(const std::string& fileName);
    // A window just made over the current image: a live one gets its faces.
    void AddLiveFaces(QWidget* window);

    std::shared_ptr<TAccess> CurrentImage;
    // Set once the user let this window close: its windows then close without asking again,
    // each image having been asked about once.
    bool Quitting = false;
    // The file CurrentImage was loaded from; empty after a failed load.
    std::string CurrentFileName;
    TUnsavedWorkGuard UnsavedWork;
    // The link of CurrentImage when it is a running target's; and the one whose first
    // connection a disassembly window waits for.
    std::shared_ptr<TLiveLink> CurrentLink;
    std::shared_ptr<TLiveLink> WaitingLink;
};

} // namespace kelpo
