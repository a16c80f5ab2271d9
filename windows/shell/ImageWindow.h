#pragma once
// What every window over an image has, written once: the image and its file's name, the
// File menu's Save Image As and Export Edits, the Edit menu's Undo, Redo and Copy, the Go
// menu (Back, Forward, Find, Find Next, Find Previous) with the places jumped from and the
// last search, the question before unsaved work is dropped, and a drawing at once when the
// image's bytes change in any window. Each kind of window supplies its cursor: where it
// stands, how it moves there, where a search starts and where its hit shows.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/compare/ComparisonMarks.h"
#include "analysis/navigation/History.h"
#include "analysis/search/FindState.h"
#include "analysis/search/Search.h"
#include "image/kinds/Access.h"

class QAction;
class QCloseEvent;
class QEvent;
class QMenu;

namespace kelpo {

class TFormPlaces;

class TImageWindow : public QMainWindow {
    Q_OBJECT
public:
    // A window of its own, owned by (and destroyed with) the owner.
    explicit TImageWindow(QWidget* owner);

    // Set by the creator before showing; shared, so the window outlives a replaced image.
    std::shared_ptr<TAccess> Image;
    // The file the image was loaded from, set with Image; its name follows the caption.
    std::string FileName;
    // Asked before the window closes; clearing canClose keeps it open. The creator sets it
    // to ask about unsaved work when this is the last window over a replaced image.
    std::function<void(QWidget* sender, bool& canClose)> OnCloseQuery;
    // The places jumped from, for Back and Forward.
    THistory History;
    // The pattern last searched for and where the next search starts.
    TFindState Finding;

    QMenu* File1 = nullptr;
    QAction* SaveImageAs1 = nullptr;
    QAction* ExportEdits1 = nullptr;
    QAction* CompareWith1 = nullptr;
    QAction* CompareWithDisk1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Copy1 = nullptr;
    QMenu* Go1 = nullptr;
    QAction* Back1 = nullptr;
    QAction* Forward1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* FindPrevious1 = nullptr;

    // Draws the whole view at once; every handler that changes the view ends with it.
    virtual void FormPaint() = 0;
    // What Copy puts on the clipboard.
    virtual std::string CopiedText() const = 0;
    // Keeps the window's place and size in the settings for the next new window.
    virtual void RememberPlace() const = 0;

    // Moves the cursor to the address as a jump, the place it leaves recorded for Back; an
    // address outside the image beeps and moves nothing.
    void GoTo(std::uint32_t address);

    void SaveImageAs1Click();
    void ExportEdits1Click();
    // The Edit menu is about to show.
    void Edit1Popup();
    void Undo1Click();
    void Redo1Click();
    void Copy1Click();
    void Back1Click();
    void Forward1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    // Find All (ImageWindowFindAll.cpp): every hit listed in a window of their own, which
    // goes to one as Find Next would.
    void FindAll(const TSearchPattern& pattern);
    void FollowHit(std::uint32_t hit);
    // The list of the last Find All, while it is open.
    QPointer<TFormPlaces> FoundAll;

    // Comparing (ImageWindowCompare.cpp): with a file chosen, loaded as its content says, or
    // with the image's own file as last loaded, which shows what was edited. While the list
    // of differing ranges is open, the window marks what differs; the comparison is made
    // again when the image changes.
    void CompareWith1Click();
    void CompareWithDisk1Click();
    // Opens the list of where the image differs from the other one, named so.
    void Compare(std::shared_ptr<const TAccess> other, const std::string& otherName);
    // Whether any of count addresses from first on differs in the open comparison.
    bool ComparisonMarksAny(std::uint32_t first, std::uint32_t count) const;
    QPointer<TFormPlaces> ComparedList;
    std::shared_ptr<const TAccess> Compared;
    std::string ComparedName;
    TComparisonMarks Comparison;
    void FormActivate();
    virtual void FormCloseQuery(bool& canClose);

protected:
    // The cursor the window supplies. Where it stands:
    virtual std::uint32_t CursorAddress() const = 0;
    // Puts it on the address (kept in the image as the window keeps it) and draws.
    virtual void PlaceCursor(std::uint32_t address) = 0;
    // How the next search from the address goes: which lines an instruction search reads
    // and with which options.
    virtual TSearchRequest SearchRequest(std::uint32_t from, TSearchDirection direction) const = 0;
    // Where a hit shows: the place the cursor goes to for it.
    virtual std::uint32_t HitPlace(std::uint32_t hit) const { return hit; }
    // A hit's line in Find All's list: the hit's address and the 16 bytes from there in
    // hexadecimal and as characters; the disassembly window lists its listing line.
    virtual std::string HitRowText(std::uint32_t hit) const;
    // Takes the keyboard focus back from a button or a dialog.
    virtual void TakeFocus() = 0;
    // The image's bytes changed, here or in another window over it.
    virtual void ImageChanged() = 0;

    // The shared items, put into the window's own menus; the Go menu goes on the bar.
    void AddFileItems(QMenu* file);
    void AddCompareItems(QMenu* file);
    void AddEditItems(QMenu* edit);
    void CreateGoMenu();
    void UpdateGoMenu();
    // Undo and Redo greyed by the image's history, which windows share.
    void UpdateEditItems();
    // From now on the window is told when its image's bytes change.
    void ListenToImage();

private:
    // The comparison made again, after the image changed; its list refilled.
    void CompareAgain();
    void ComparedListClose(QCloseEvent& event);
    // Moves to a place of the history, which need not lie in the image any more.
    void ShowPlace(std::uint32_t address);
    // Searches for the pattern last asked for; "Not found." when nothing matches.
    void FindFrom(TSearchDirection direction);
    void WindowActivate(QEvent& event);
    bool WindowClose(QCloseEvent& event);

    TChangeListening<TAccess> ImageListening;
};

} // namespace kelpo
