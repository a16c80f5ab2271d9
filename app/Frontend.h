#pragma once
// The main window: a file chooser, two buttons that load the chosen file as a raw file
// or as a PS-X EXE image, and two buttons that open windows over the loaded image.

#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>

#include "gui/FileChooser.h"
#include "image/Access.h"

namespace kelpo {

class TFormFrontEnd : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormFrontEnd(QWidget* parent = nullptr);

    // The image the open buttons work on; empty until the first load. Windows opened
    // over it share it, so a replaced image lives on while they show it.
    const std::shared_ptr<TAccess>& Image() const { return CurrentImage; }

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

private:
    void CreateControls();
    template <class TImageKind> void LoadSelectedFile();

    void FormCreate();
    void ButtonLoadFileBinClick();
    void ButtonLoadFilePSEClick();
    void ButtonDisAssClick();
    void ButtonHexEditClick();
    void About1Click();

    std::shared_ptr<TAccess> CurrentImage;
    // The file CurrentImage was loaded from; empty after a failed load.
    std::string CurrentFileName;
};

} // namespace kelpo
