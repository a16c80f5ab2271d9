#pragma once
// The file chooser of the main window: a drive selector, a directory list and a file
// list, chained so that choosing a drive shows its directories and choosing a directory
// lists its files. On Linux the drives are the mounted file systems.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <string>

namespace kelpo {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // Lists the files of the directory, sorted by name, with nothing selected.
    void SetDirectory(const QString& path);
    const QString& Directory() const { return ShownDirectory; }
    // The directory joined with the selected entry; empty when nothing is selected.
    std::string FileName() const;
    // Selects the entry of that name; false when the list has none.
    bool SelectFile(const QString& name);
    void SetItemHeight(int height);
    // Reads the directory again, the selected file kept selected while it is there.
    void Refresh();
    // The selected entry's name; empty when nothing is selected.
    QString SelectedName() const;

protected:
    // F5 reads the directory again.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString ShownDirectory;
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Shows the path from the root down to the directory, then its subdirectories, and
    // refills the chained file list.
    void SetDirectory(const QString& path);
    const QString& Directory() const { return ShownDirectory; }
    void SetFileList(TFileListBox* fileList);
    void SetItemHeight(int height);

private:
    void DirectoryActivated(QListWidgetItem* item);
    // A click on the directory shown reads it again, with its files.
    void DirectoryClicked(QListWidgetItem* item);

    QString ShownDirectory;
    TFileListBox* FileList = nullptr;
};

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The root of the chosen file system.
    QString Drive() const;
    // Chooses the file system that holds the path and shows its root in the chained list.
    void SetDrive(const QString& path);
    void SetDirList(TDirectoryListBox* dirList);

private:
    void DriveChosen(int index);

    TDirectoryListBox* DirList = nullptr;
};

} // namespace kelpo
