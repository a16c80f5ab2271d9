/*
 * Builds a file chooser from three linked widgets: a drive combo, a directory list and a file
 * list. Choosing a drive sets the directory list's folder. Setting that folder rebuilds the list's
 * rows from the root path and the folder's subdirectories, then passes the folder to the file
 * list. Links are raw pointers set by SetDirList and SetFileList; when one is null the change
 * stops there. Rows keep their indent and directory path in item data roles, which a shared
 * delegate reads.
 */
#include "gui/FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kelpo {

namespace {

// The roles lie past Qt::UserRole, so they cannot clash with Qt's own roles. IndentRole holds
// pixels; PathRole holds the directory a row opens.
constexpr int IndentRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;
// Pixels of indent per level, so a row three levels deep starts 24 pixels in.
constexpr int IndentStep = 8;

// Rows of a fixed height, each indented by its own amount.
class TRowDelegate : public QStyledItemDelegate {
public:
    TRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), Height(height) {}

    void SetHeight(int height) { Height = height; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // Only the rectangle handed to the base painter shifts, so the icon, text and highlight
        // all start after the indent.
        indented.rect.adjust(index.data(IndentRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // The height is fixed whatever the font. The width includes the indent so that scrolling
        // reaches the text's end.
        return {natural.width() + index.data(IndentRole).toInt(), Height};
    }

private:
    int Height;
};

void SetRowHeight(QListWidget& list, int height) {
    // Only a TRowDelegate is resized, but doItemsLayout runs either way so the view remeasures its
    // rows.
    if (auto* rows = dynamic_cast<TRowDelegate*>(list.itemDelegate())) rows->SetHeight(height);
    list.doItemsLayout();
}

QStringList SortedEntries(const QString& path, QDir::Filters filters) {
    // Hidden entries stay out of the lists, as the system's file chooser leaves them out.
    return QDir(path).entryList(filters | QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

} // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    // Rows are 13 pixels, and uniform sizes let the view measure one row for all.
    setItemDelegate(new TRowDelegate(13, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void TFileListBox::SetItemHeight(int height) {
    SetRowHeight(*this, height);
}

void TFileListBox::SetDirectory(const QString& path) {
    ShownDirectory = path;
    clear();
    // QDir::System adds FIFOs, sockets and device files, which QDir::Files alone leaves out.
    addItems(SortedEntries(path, QDir::Files | QDir::System));
}

QString TFileListBox::SelectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TFileListBox::Refresh() {
    // The selected name survives the reload and is reselected if the file is still there;
    // otherwise nothing stays selected.
    const QString kept = SelectedName();
    SetDirectory(ShownDirectory);
    if (!kept.isEmpty()) SelectFile(kept);
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    // Only F5 without modifiers reloads. Other keys, Shift+F5 included, get the list's normal
    // handling.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Refresh();
        return;
    }
    QListWidget::keyPressEvent(event);
}

std::string TFileListBox::FileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    // The shown folder and the selected name are joined, then encoded back into the file system's
    // bytes.
    return QFile::encodeName(QDir(ShownDirectory).filePath(selected.first()->text())).toStdString();
}

bool TFileListBox::SelectFile(const QString& name) {
    // The match is exact and case-sensitive on the displayed name. The row is made current and is
    // also selected explicitly.
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TRowDelegate(16, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Activation opens any row. A single click acts only on the row already shown, as
    // DirectoryClicked checks.
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::DirectoryActivated);
    connect(this, &QListWidget::itemClicked, this, &TDirectoryListBox::DirectoryClicked);
}

void TDirectoryListBox::SetItemHeight(int height) {
    SetRowHeight(*this, height);
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
    FileList = fileList;
    // A file list linked after a folder is already shown catches up at once.
    if (FileList && !ShownDirectory.isEmpty()) FileList->SetDirectory(ShownDirectory);
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    const QDir directory(path);
    // A folder that does not exist leaves both lists as they were.
    if (!directory.exists()) return;
    ShownDirectory = directory.absolutePath();
    clear();

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto addRow = [this](const QIcon& icon, const QString& text, const QString& rowPath,
                         int level) {
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(IndentRole, level * IndentStep);
        item->setData(PathRole, rowPath);
        return item;
    };

    // The path from the root down, each step one level deeper.
    const QStringList parts = ShownDirectory.split(u'/', Qt::SkipEmptyParts);
    QString walked = QStringLiteral("/");
    QListWidgetItem* current = addRow(open, walked, walked, 0);
    // For /home/a the rows are / at level 0, home at 1 and a at 2. current ends on the row for a.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        walked = QDir(walked).filePath(parts[i]);
        current = addRow(open, parts[i], walked, static_cast<int>(i) + 1);
    }
    // Subdirectories sit one level below the last path row, with the closed icon, sorted like the
    // file list.
    const int childLevel = static_cast<int>(parts.size()) + 1;
    for (const QString& child : SortedEntries(ShownDirectory, QDir::Dirs))
        addRow(closed, child, QDir(ShownDirectory).filePath(child), childLevel);

    // The shown folder's row becomes current and is scrolled into view; only then does the file
    // list follow.
    setCurrentItem(current);
    scrollToItem(current);
    if (FileList) FileList->SetDirectory(ShownDirectory);
}

void TDirectoryListBox::DirectoryActivated(QListWidgetItem* item) {
    if (item) SetDirectory(item->data(PathRole).toString());
}

void TDirectoryListBox::DirectoryClicked(QListWidgetItem* item) {
    // A click on another row does nothing here; such a row opens through activation.
    if (!item || item->data(PathRole).toString() != ShownDirectory) return;
    // Files made since it was last read show, and the directory's own subdirectories.
    const QString kept = FileList ? FileList->SelectedName() : QString();
    // The rebuild resets the scroll position and the file selection, so both are restored after
    // it.
    const int scrolled = verticalScrollBar()->value();
    SetDirectory(ShownDirectory);
    if (FileList && !kept.isEmpty()) FileList->SelectFile(kept);
    verticalScrollBar()->setValue(scrolled);
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    // Only valid, ready mounts are listed. / is added and duplicates dropped, and sorting puts /
    // first because it is a prefix of every other root.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
    roots << QStringLiteral("/");
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    addItems(roots);
    connect(this, &QComboBox::activated, this, &TDriveComboBox::DriveChosen);
}

QString TDriveComboBox::Drive() const {
    return currentText();
}

void TDriveComboBox::SetDrive(const QString& path) {
    // The path's mount root picks its entry; a root not listed falls back to the / entry.
    const int index = findText(QStorageInfo(path).rootPath());
    setCurrentIndex(index >= 0 ? index : findText(QStringLiteral("/")));
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    DirList = dirList;
}

void TDriveComboBox::DriveChosen(int index) {
    // index is -1 only when nothing is chosen. The chosen root opens in the directory list, which
    // passes it on to the file list.
    if (DirList && index >= 0) DirList->SetDirectory(itemText(index));
}

} // namespace kelpo
