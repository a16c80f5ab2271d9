#pragma once
// The main window: a file chooser, two buttons that load the chosen file as a raw file
// or as a PS-X EXE image (and a File menu for the other kinds), and two buttons that open
// windows over the loaded image. It asks before a load, the close of the last window over
// a replaced image or its own close drops unsaved work.

#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>

#include "gui/FileChooser.h"
#include "image/Access.h"
#include "keep/UnsavedWork.h"

class QCloseEvent;

namespace kelpo {

class TFormFrontEnd : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormFrontEnd(QWidget* parent = nullptr);

    // The image the open buttons work on; empty until the first load. Windows opened
    // over it share it, so a replaced image lives on while they show it.
    const std::shared_ptr<TAccess>& Image() const { return CurrentImage; }

    // File1 is the Help menu, as it has always been named; File2 is the File menu.
    QMenu* File2 = nullptr;
    QAction* LoadRamDump1 = nullptr;
    QAction* LoadElf1 = nullptr;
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
    template <class TImageKind> void LoadSelectedFile();
    bool WindowClose(QCloseEvent& event);
    // The image a window of this one shows, with the file it was loaded from; none for other
    // windows and for hidden ones, which are never shown again.
    static TShownImage ShownBy(QObject* window);
    // Whether a window other than the one given shows the image.
    bool ShownElsewhere(const std::shared_ptr<TAccess>& image, const QObject* except) const;
    // Asks about the unsaved work of the current image that a load would drop; a window
    // still showing it keeps it, to be asked about when the last such window closes.
    bool MayReplaceCurrentImage();

    void FormCreate();
    void ButtonLoadFileBinClick();
    void ButtonLoadFilePSEClick();
    void LoadRamDump1Click();
    void LoadElf1Click();
    void ButtonDisAssClick();
    void ButtonHexEditClick();
    void About1Click();

    std::shared_ptr<TAccess> CurrentImage;
    // The file CurrentImage was loaded from; empty after a failed load.
    std::string CurrentFileName;
    TUnsavedWorkGuard UnsavedWork;
};

} // namespace kelpo
