#pragma once
// The Disc window: a disc image's folders and files as a tree, each file with its first
// sector (LBA), size and CD-XA attributes, SYSTEM.CNF's text, and what the disc's reading
// passed over. For the selected file: Open (as an image, through the main window), Extract...
// and Extract All... (written through temporary files and renames, never outside the folder
// chosen), and Find Loads (the places in the executable loaded from the disc that refer to
// it, in a references list over its disassembly window).

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "formats/disc/Disc.h"
#include "formats/loading/ImageKind.h"

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelpo {

class TAccess;
class TFormDis;

class TFormDisc : public QWidget {
    Q_OBJECT
public:
    // A window of its own over the disc, owned by the owner.
    TFormDisc(QWidget* owner, std::shared_ptr<const TDisc> disc);

    QTreeWidget* Tree;
    QPushButton* ButtonOpen;
    QPushButton* ButtonExtract;
    QPushButton* ButtonExtractAll;
    QPushButton* ButtonFindLoads;
    QLabel* LabelStatus;
    QPlainTextEdit* SystemCnf;

    std::shared_ptr<const TDisc> Disc;
    // Set by the main window. Opens the entry as an image of the kind, raw at base.
    std::function<void(TFormDisc* sender, const TDiscEntry& entry, TImageKind kind,
                       std::uint32_t base)>
        OnOpen;
    // The executable loaded from this disc, with the name it shows, for Find Loads.
    std::shared_ptr<TAccess> Executable;
    std::string ExecutableName;
    // Gives the disassembly window over Executable, opened when none shows.
    std::function<void(TFormDisc* sender, TFormDis*& view)> ExecutableView;

    // The entry of the selected row; nullptr without one.
    const TDiscEntry* Selected() const;
    // The tree's row of the entry.
    QTreeWidgetItem* ItemOf(std::size_t entry) const { return Items[entry]; }

    void ButtonOpenClick();
    void ButtonExtractClick();
    void ButtonExtractAllClick();
    void ButtonFindLoadsClick();
    void TreeSelectionChanged();
    void TreeItemActivated(QTreeWidgetItem* item);
    void WindowClose(QCloseEvent& event);

private:
    void Fill();
    // What the reading passed over, or the selection's summary.
    void ShowStatus(const std::string& text);

    std::vector<QTreeWidgetItem*> Items;
    // The last address typed for a raw file, offered for the next.
    std::uint32_t LastBase = 0x80010000;
};

} // namespace kelpo
