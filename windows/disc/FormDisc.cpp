/*
 * The Disc window shows a disc's entries as a tree. Each row carries its entry's index, and Items
 * maps an index back to its row. Fill builds everything once from the constructor. Changes to the
 * selection enable the buttons and rewrite the status line, and every button reads the selected
 * entry through Selected. Open hands its work to OnOpen, and Find Loads needs Executable and
 * ExecutableView. All three are set by the owner after construction, and until then those buttons
 * do nothing or only warn.
 */
#include "windows/disc/FormDisc.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/loads/FindLoads.h"
#include "base/runtime/Messages.h"
#include "formats/disc/DiscExtract.h"
#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/DialogFolders.h"
#include "gui/WindowPlaces.h"
#include "gui/Wiring.h"
#include "windows/disc/FormOpenAs.h"
#include "windows/disc/model/DiscRows.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormRefs.h"

namespace kelpo {

namespace {

// Default bounds; they are set before RestoreWindowPlace, so a remembered place and size replace
// them.
constexpr QRect FormBounds(300, 120, 640, 520);
// The settings' name for the place and size of the window.
const char* const PlaceName = "Disc";
// Titles of the two file dialogs, and the names under which each remembers its last folder.
const char* const ExtractDialogName = "Extract";
const char* const ExtractAllDialogName = "Extract All";
const char* const TextFace = "Courier New";
constexpr int TextPixels = 13;
// Height of the SYSTEM.CNF box, in lines of its font.
constexpr int SystemCnfLines = 6;

// Column indexes in the order of the header labels; ColumnCount, last, is the number of columns.
enum TColumn { NameColumn, LbaColumn, SizeColumn, AttributesColumn, ColumnCount };

QString NativeName(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string EncodedName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The image name up to and including its last slash, e.g. "/cd/game.cue" gives "/cd/"; a name
// without '/' gives ".", the current folder.
QString FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? QStringLiteral(".")
                                      : NativeName(fileName.substr(0, slash + 1));
}

} // namespace

TFormDisc::TFormDisc(QWidget* owner, std::shared_ptr<const TDisc> disc)
    : QWidget(owner, Qt::Window), Disc(std::move(disc)) {
    // Closing deletes the window, so each Disc window is built anew over its disc.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(WindowFont());
    setWindowTitle(Latin1(DiscWindowCaption(Disc->ImageName())));
    setGeometry(ClientBounds(FormBounds));
    RestoreWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);

    Tree = new QTreeWidget(this);
    Tree->setColumnCount(ColumnCount);
    Tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("LBA"), QStringLiteral("Size"),
                           QStringLiteral("Attributes")});
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setUniformRowHeights(true);
    Tree->setExpandsOnDoubleClick(true);

    ButtonOpen = MakeButton(this, {0, 0, 90, 25}, "&Open", TTabStop::Yes);
    ButtonExtract = MakeButton(this, {0, 0, 90, 25}, "E&xtract...", TTabStop::Yes);
    ButtonExtractAll = MakeButton(this, {0, 0, 90, 25}, "Extract &All...", TTabStop::Yes);
    ButtonFindLoads = MakeButton(this, {0, 0, 90, 25}, "Find &Loads", TTabStop::Yes);
    LabelStatus = new QLabel(this);
    LabelStatus->setWordWrap(true);
    LabelStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SystemCnf = new QPlainTextEdit(this);
    SystemCnf->setReadOnly(true);
    SystemCnf->setLineWrapMode(QPlainTextEdit::NoWrap);
    SystemCnf->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SystemCnf->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SystemCnf->setFont(MakeFontPixels(TextFace, TextPixels, fsRegular));
    // Six line spacings of the fixed-pitch font plus 10 pixels of frame; with a spacing of 15 that
    // is 15*6+10 = 100 pixels.
    SystemCnf->setFixedHeight(SystemCnf->fontMetrics().lineSpacing() * SystemCnfLines + 10);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ButtonOpen, ButtonExtract, ButtonExtractAll, ButtonFindLoads}) {
        button->setMinimumSize(90, 25);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Stretch 1 gives the tree all spare height, while the buttons, status and SYSTEM.CNF rows
    // keep theirs.
    layout->addWidget(Tree, 1);
    layout->addLayout(buttons);
    layout->addWidget(LabelStatus);
    layout->addWidget(MakeLabel(this, {0, 0, 200, 13}, "SYSTEM.CNF:"));
    layout->addWidget(SystemCnf);

    WireSignal(ButtonOpen, &QPushButton::clicked, this, &TFormDisc::ButtonOpenClick);
    WireSignal(ButtonExtract, &QPushButton::clicked, this, &TFormDisc::ButtonExtractClick);
    WireSignal(ButtonExtractAll, &QPushButton::clicked, this, &TFormDisc::ButtonExtractAllClick);
    WireSignal(ButtonFindLoads, &QPushButton::clicked, this, &TFormDisc::ButtonFindLoadsClick);
    WireSignal(Tree, &QTreeWidget::itemSelectionChanged, this, &TFormDisc::TreeSelectionChanged);
    WireSignal(Tree, &QTreeWidget::itemActivated, this, &TFormDisc::TreeItemActivated);
    WireEvent(this, QEvent::Close, this, &TFormDisc::WindowClose);
    // Fill runs once, after every widget exists and is wired, and ends with Open, Extract and Find
    // Loads disabled until a file is selected.
    Fill();
}

void TFormDisc::WindowClose(QCloseEvent&) {
    // The next Disc window opens where this one was, at its size.
    RememberWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);
}

void TFormDisc::Fill() {
    // Items points into the tree's rows, so it is cleared with them; afterwards Items[i] is the
    // row of Disc->Entries()[i].
    Tree->clear();
    Items.clear();
    const std::vector<TDiscEntry>& entries = Disc->Entries();
    Items.reserve(entries.size());
    std::size_t files = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const TDiscEntry& entry = entries[index];
        // A parent comes before what it holds.
        QTreeWidgetItem* parent =
            entry.Parent >= 0 && static_cast<std::size_t>(entry.Parent) < index
                ? Items[static_cast<std::size_t>(entry.Parent)]
                : nullptr;
        // With a null parent the row goes at the top level: entry 5 with Parent 2 goes under row
        // 2, while a Parent of -1, or of 7 (not yet made), puts it at the top.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        item->setText(NameColumn, Latin1(entry.Name()));
        item->setText(LbaColumn, QString::number(entry.Lba));
        item->setText(SizeColumn, QString::number(entry.Size));
        item->setText(AttributesColumn, Latin1(XaAttributeText(entry)));
        item->setTextAlignment(LbaColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        // The entry's index kept on the row is how Selected and TreeItemActivated find the entry,
        // whatever the row's place in the tree.
        item->setData(NameColumn, Qt::UserRole, static_cast<qulonglong>(index));
        Items.push_back(item);
        // Only non-folder entries are counted for the status line.
        files += entry.Folder ? 0 : 1;
    }
    // Folders before files in each folder are the disc's own order; it is kept.
    Tree->expandAll();
    // Room for a level-1 name deep down, and for a 700 MB disc's numbers.
    for (int column = 0; column < ColumnCount; ++column)
        Tree->resizeColumnToContents(column);
    // The first three columns get 16 pixels beyond their contents and at least 220, 70 and 90: a
    // name column measuring 150 becomes 220, one measuring 300 becomes 316. Attributes keeps its
    // content width.
    Tree->setColumnWidth(NameColumn, std::max(Tree->columnWidth(NameColumn) + 16, 220));
    Tree->setColumnWidth(LbaColumn, std::max(Tree->columnWidth(LbaColumn) + 16, 70));
    Tree->setColumnWidth(SizeColumn, std::max(Tree->columnWidth(SizeColumn) + 16, 90));

    SystemCnf->setPlainText(Disc->HasSystemCnf()
                                ? Latin1(Disc->SystemCnfText())
                                : QStringLiteral("(none: the boot executable is PSX.EXE)"));
    // For example "1 file, boot executable " + BootPath + ".", or "12 files, ..." for more.
    std::string status = std::to_string(files) + (files == 1 ? " file" : " files") +
                         ", boot executable " + Disc->BootPath() + ".";
    // Each problem met while reading the disc goes on its own line below the count.
    for (const std::string& problem : Disc->Problems())
        status += "\n" + problem;
    ShowStatus(status);
    ButtonOpen->setEnabled(false);
    ButtonExtract->setEnabled(false);
    ButtonFindLoads->setEnabled(false);
    // Extract All needs no selection, only a disc with at least one entry.
    ButtonExtractAll->setEnabled(!entries.empty());
}

void TFormDisc::ShowStatus(const std::string& text) {
    LabelStatus->setText(Latin1(text));
}

const TDiscEntry* TFormDisc::Selected() const {
    const QList<QTreeWidgetItem*> chosen = Tree->selectedItems();
    if (chosen.isEmpty()) return nullptr;
    // The stored index is checked against the entries before it is used.
    const std::size_t index = chosen.front()->data(NameColumn, Qt::UserRole).toULongLong();
    return index < Disc->Entries().size() ? &Disc->Entries()[index] : nullptr;
}

void TFormDisc::TreeSelectionChanged() {
    const TDiscEntry* entry = Selected();
    // A folder can be selected but enables nothing; Find Loads needs a file and also an executable
    // set by the owner.
    const bool file = entry && !entry->Folder;
    ButtonOpen->setEnabled(file);
    ButtonExtract->setEnabled(file);
    ButtonFindLoads->setEnabled(file && Executable != nullptr);
    // When the selection is cleared, the status keeps its last text.
    if (!entry) return;
    ShowStatus(entry->Path + (entry->Folder ? " (folder)" : "") + ": LBA " +
               std::to_string(entry->Lba) + ", " + std::to_string(entry->Size) + " bytes, " +
               XaAttributeText(*entry) + ".");
}

void TFormDisc::TreeItemActivated(QTreeWidgetItem* item) {
    const std::size_t index = item->data(NameColumn, Qt::UserRole).toULongLong();
    // Only file rows act, and ButtonOpenClick opens Selected(), not item itself; on folders the
    // tree's own double click expands them.
    if (index < Disc->Entries().size() && !Disc->Entries()[index].Folder) ButtonOpenClick();
}

void TFormDisc::ButtonOpenClick() {
    const TDiscEntry* entry = Selected();
    // Nothing happens until the owner has set OnOpen.
    if (!entry || !OnOpen) return;
    const TOpenChoice choice = OpenChoiceFor(Disc->Sectors(), *entry);
    switch (choice.Way) {
    case TOpenWay::Refused:
        ShowMessage(choice.Reason);
        return;
    case TOpenWay::PsxExe:
        // A PS-X EXE opens as Psx with base 0; only the raw kind takes a base from the user.
        OnOpen(this, *entry, TImageKind::Psx, 0);
        return;
    case TOpenWay::AskKind:
        break;
    }
    // The dialog offers LastBase, first 0x80010000, and only a raw choice replaces it, so choosing
    // a RAM dump leaves the next offer unchanged.
    const std::optional<TOpenAs> openAs = AskOpenAs(this, entry->Path, LastBase);
    if (!openAs) return;
    if (openAs->Kind == TImageKind::Raw) LastBase = openAs->Base;
    OnOpen(this, *entry, openAs->Kind, openAs->Base);
}

void TFormDisc::ButtonExtractClick() {
    const TDiscEntry* entry = Selected();
    if (!entry || entry->Folder) return;
    const QString title = QLatin1String(ExtractDialogName);
    QFileDialog dialog(this, title, DialogStartFolder(title, FolderOf(Disc->ImageName())));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(Latin1(entry->Name()));
    // A cancel, or an accepted dialog with no file, ends with nothing written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    RememberDialogFolder(title, chosen);
    const std::string target = EncodedName(chosen);
    // An empty string means the file was written; any other text is the reason, shown in a message
    // with the status left as it was.
    if (const std::string problem = ExtractDiscFileTo(Disc->Sectors(), *entry, target);
        !problem.empty()) {
        ShowMessage(problem);
        return;
    }
    ShowStatus("Extracted " + entry->Path + " to " + target + ".");
}

void TFormDisc::ButtonExtractAllClick() {
    const QString title = QLatin1String(ExtractAllDialogName);
    QFileDialog dialog(this, title, DialogStartFolder(title, FolderOf(Disc->ImageName())));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    // Given with a trailing slash, the form of a folder, where the single-file dialogs record a
    // file path.
    RememberDialogFolder(title, chosen + QLatin1Char('/'));
    const std::string folder = EncodedName(chosen);
    // The report counts the files written and lists a problem for each that was not.
    const TExtractReport report = ExtractAllDiscFiles(Disc->Sectors(), Disc->Entries(), folder);
    std::string status = "Extracted " + std::to_string(report.Files) +
                         (report.Files == 1 ? " file" : " files") + " to " + folder + ".";
    ShowStatus(status);
    // The count goes to the status line; only when some file failed does a message also appear,
    // repeating the count and listing each failure.
    if (report.Problems.empty()) return;
    std::string problems = status + "\nNot written:";
    for (const std::string& problem : report.Problems)
        problems += "\n" + problem;
    ShowMessage(problems);
}

void TFormDisc::ButtonFindLoadsClick() {
    const TDiscEntry* entry = Selected();
    if (!entry || entry->Folder) return;
    // Both the executable and the way to its view come from the owner; without either, only this
    // message shows.
    if (!Executable || !ExecutableView) {
        ShowMessage("No executable of this disc is loaded to look in.");
        return;
    }
    // The loads found for the file's path and first sector become one line per address.
    const std::vector<TReference> lines =
        LoadLines(FindLoads(*Executable, entry->Path, entry->Lba));
    ShowStatus(LoadsSummary(lines.size(), ExecutableName, entry->Path));
    if (lines.empty()) return;
    TFormDis* view = nullptr;
    // ExecutableView may open the disassembly window; if the view is still null afterwards, only
    // the status shows the result.
    ExecutableView(this, view);
    if (!view) return;
    // The list is made as a child of the disassembly window and opened at the first place found.
    auto* list = new TFormReferences(view);
    list->Fill(lines.front().From, lines, view->Options, view->ShownStructure());
    list->setWindowTitle(Latin1("Loads of " + entry->Path + " - " + ExecutableName));
    list->show();
}

} // namespace kelpo
