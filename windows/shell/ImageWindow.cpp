/*
 * Wires the menu items every image window shares to their handlers, which work on the shared
 * image, the history of jumps and the last search. A concrete window calls AddFileItems and
 * AddEditItems while building its menus, then CreateGoMenu, and ListenToImage once Image is set.
 * CreateGoMenu hands Edit1 to AddGoMenu, and Edit1 stays null unless AddEditItems ran first. Every
 * jump goes through GoTo, which records the place left in History before the subclass moves its
 * cursor; Back and Forward move through History with ShowPlace instead. Closing asks OnCloseQuery
 * first and keeps the window's place only when the close goes ahead.
 */
#include "windows/shell/ImageWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include "base/runtime/Messages.h"
#include "gui/Beep.h"
#include "gui/Controls.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "windows/dialogs/FormFind.h"
#include "windows/keep/EditMenus.h"
#include "windows/keep/ImageFiles.h"

namespace kelpo {

// Activation and closing are caught as events through WireEvent rather than by overriding Qt's
// handlers.
TImageWindow::TImageWindow(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    WireEvent(this, QEvent::WindowActivate, this, &TImageWindow::WindowActivate);
    WireEvent(this, QEvent::Close, this, &TImageWindow::WindowClose);
}

void TImageWindow::AddFileItems(QMenu* file) {
    // The items are kept in members so that handlers and later enabling can reach them;
    // AddCompareItems then adds its own group after a separator.
    SaveImageAs1 = AddSaveImageAsItem(file);
    ExportEdits1 = AddExportEditsItem(file);
    WireSignal(SaveImageAs1, &QAction::triggered, this, &TImageWindow::SaveImageAs1Click);
    WireSignal(ExportEdits1, &QAction::triggered, this, &TImageWindow::ExportEdits1Click);
    AddCompareItems(file);
}

void TImageWindow::AddEditItems(QMenu* edit) {
    Edit1 = edit;
    Undo1 = AddUndoItem(edit);
    Redo1 = AddRedoItem(edit);
    // Undo and Redo are greyed again each time the menu opens, since another window over the same
    // image may have undone or redone meanwhile.
    WireSignal(edit, &QMenu::aboutToShow, this, &TImageWindow::Edit1Popup);
    WireSignal(Undo1, &QAction::triggered, this, &TImageWindow::Undo1Click);
    WireSignal(Redo1, &QAction::triggered, this, &TImageWindow::Redo1Click);
    // Done once now too, so the items are right before the menu first opens.
    UpdateEditItems();
}

void TImageWindow::CreateGoMenu() {
    // Each action AddGoMenu returns is kept; Go1 is kept but gets no handler here.
    const TGoMenuItems items = AddGoMenu(menuBar(), Edit1);
    Copy1 = items.Copy;
    Go1 = items.Go;
    Back1 = items.Back;
    Forward1 = items.Forward;
    Find1 = items.Find;
    FindNext1 = items.FindNext;
    FindPrevious1 = items.FindPrevious;
    WireSignal(Back1, &QAction::triggered, this, &TImageWindow::Back1Click);
    WireSignal(Forward1, &QAction::triggered, this, &TImageWindow::Forward1Click);
    WireSignal(Find1, &QAction::triggered, this, &TImageWindow::Find1Click);
    WireSignal(FindNext1, &QAction::triggered, this, &TImageWindow::FindNext1Click);
    WireSignal(FindPrevious1, &QAction::triggered, this, &TImageWindow::FindPrevious1Click);
    WireSignal(Copy1, &QAction::triggered, this, &TImageWindow::Copy1Click);
    // Set now so Back and Forward are right before the first jump.
    UpdateGoMenu();
}

void TImageWindow::UpdateGoMenu() {
    // Called after every move, since a jump or a step back changes what History can still go to.
    Back1->setEnabled(History.CanGoBack());
    Forward1->setEnabled(History.CanGoForward());
}

void TImageWindow::UpdateEditItems() {
    EnableUndoItems(Undo1, Redo1, Image.get());
}

void TImageWindow::ListenToImage() {
    // The comparison is made again before ImageChanged, so the window draws marks that already
    // match the new bytes.
    ImageListening = TChangeListening<TAccess>(Image, [this] {
        CompareAgain();
        ImageChanged();
    });
}

void TImageWindow::GoTo(std::uint32_t address) {
    if (!Image) return;
    // A refused address beeps and leaves History untouched, so Back never leads to it.
    if (Image->OutOfRange(address)) {
        Beep();
        return;
    }
    // The cursor's place before the move is recorded, then the cursor moves, then Back and Forward
    // are greyed anew.
    History.Jump(CursorAddress(), address);
    PlaceCursor(address);
    UpdateGoMenu();
}

void TImageWindow::ShowPlace(std::uint32_t address) {
    // No range check and no History.Jump here: Back and Forward have already moved History, and
    // the place may lie outside an image that changed since.
    PlaceCursor(address);
    UpdateGoMenu();
}

// Keeping and taking back edits

void TImageWindow::SaveImageAs1Click() {
    TakeFocus();
    if (Image) SaveImageAsChosenFile(this, *Image, FileName);
}

void TImageWindow::ExportEdits1Click() {
    TakeFocus();
    if (Image) ExportEditsToChosenFile(this, *Image, FileName);
}

void TImageWindow::Edit1Popup() {
    UpdateEditItems();
}

void TImageWindow::Undo1Click() {
    // Drawn only when Undo or Redo reports a change; with nothing to take back the view stays.
    if (Image && Image->Undo()) FormPaint();
}

void TImageWindow::Redo1Click() {
    if (Image && Image->Redo()) FormPaint();
}

void TImageWindow::Copy1Click() {
    if (Image) QApplication::clipboard()->setText(Latin1(CopiedText()));
}

// Going back and finding

void TImageWindow::Back1Click() {
    TakeFocus();
    // History is given the cursor's address; no place back means the cursor stays.
    if (const std::optional<std::uint32_t> place = History.Back(CursorAddress())) ShowPlace(*place);
}

void TImageWindow::Forward1Click() {
    TakeFocus();
    if (const std::optional<std::uint32_t> place = History.Forward(CursorAddress()))
        ShowPlace(*place);
}

void TImageWindow::Find1Click() {
    TakeFocus();
    if (!Image) return;
    bool all = false;
    // The dialog starts from the last choice; all tells whether Find All was asked for, and focus
    // is taken again after the dialog closes.
    std::optional<TSearchPattern> pattern = AskFindPattern(this, Finding.Choice, &all);
    TakeFocus();
    if (!pattern) return;
    // Find All goes its own way; otherwise the new pattern starts a search forward from the
    // cursor.
    if (all) return FindAll(*pattern);
    Finding.Start(std::move(*pattern));
    FindFrom(TSearchDirection::Next);
}

void TImageWindow::FindNext1Click() {
    // With no pattern yet, Find Next asks for one as Find does.
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Next);
}

void TImageWindow::FindPrevious1Click() {
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Previous);
}

void TImageWindow::FindFrom(TSearchDirection direction) {
    if (!Image || !Finding.Pattern) return;
    const std::optional<std::uint32_t> hit = FindInImage(
        *Image, *Finding.Pattern, SearchRequest(Finding.From(CursorAddress()), direction));
    if (!hit) {
        ShowMessage(NotFoundMessage);
        return;
    }
    // Known before the drawing, which marks the hit.
    const std::uint32_t place = HitPlace(*hit);
    // Both the hit and where it shows are recorded, so the next Find Next goes on from this hit.
    Finding.Found(*hit, place);
    // GoTo records the jump, so Back returns to where the search began.
    GoTo(place);
}

// The window's life

void TImageWindow::FormActivate() {
    // Another window over the image may have changed its history meanwhile.
    UpdateEditItems();
}

void TImageWindow::FormCloseQuery(bool& canClose) {
    // With no OnCloseQuery set the window closes.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
}

void TImageWindow::WindowActivate(QEvent& /*event*/) {
    FormActivate();
}

bool TImageWindow::WindowClose(QCloseEvent& event) {
    // Closing goes ahead unless the query clears canClose; only then is the place remembered, and
    // false lets the close through.
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) {
        RememberPlace();
        return false;
    }
    // A refused close is ignored, so the window stays open.
    event.ignore();
    return true;
}

} // namespace kelpo
