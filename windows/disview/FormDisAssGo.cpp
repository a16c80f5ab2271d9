// The disassembly window's Go menu: back and forward over the places jumped from, the find
// dialog and its next and previous hits, and the list of references to the current line.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "r3000/decoder/R3000.h"
#include "windows/dialogs/FormFind.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormRefs.h"

namespace kelpo {

void TFormDis::CreateGoMenu() {
    const TGoMenuItems items = AddGoMenu(menuBar(), Edit1);
    Copy1 = items.Copy;
    Go1 = items.Go;
    Back1 = items.Back;
    Forward1 = items.Forward;
    Find1 = items.Find;
    FindNext1 = items.FindNext;
    FindPrevious1 = items.FindPrevious;
    Go1->addSeparator();
    ReferencesToHere1 = AddMenuItem(Go1, "&References to Here", QKeySequence(Qt::Key_X));

    WireSignal(Back1, &QAction::triggered, this, &TFormDis::Back1Click);
    WireSignal(Forward1, &QAction::triggered, this, &TFormDis::Forward1Click);
    WireSignal(Find1, &QAction::triggered, this, &TFormDis::Find1Click);
    WireSignal(FindNext1, &QAction::triggered, this, &TFormDis::FindNext1Click);
    WireSignal(FindPrevious1, &QAction::triggered, this, &TFormDis::FindPrevious1Click);
    WireSignal(ReferencesToHere1, &QAction::triggered, this, &TFormDis::ReferencesToHere1Click);
    WireSignal(Copy1, &QAction::triggered, this, &TFormDis::Copy1Click);
    // Most windows look for instructions.
    Finding.Choice.Kind = TSearchKind::Instruction;
    UpdateGoMenu();
}

void TFormDis::UpdateGoMenu() {
    Back1->setEnabled(History.CanGoBack());
    Forward1->setEnabled(History.CanGoForward());
}

void TFormDis::ShowPlace(std::uint32_t address) {
    // A Read Again may have moved the image's range since; the view stays inside it.
    CurrentAddress = address;
    ClampAddress();
    SyncScrollBar();
    FormPaint();
    UpdateGoMenu();
}

void TFormDis::Back1Click() {
    Client->setFocus();
    if (const std::optional<std::uint32_t> place = History.Back(CurrentAddress)) ShowPlace(*place);
}

void TFormDis::Forward1Click() {
    Client->setFocus();
    if (const std::optional<std::uint32_t> place = History.Forward(CurrentAddress))
        ShowPlace(*place);
}

void TFormDis::Find1Click() {
    Client->setFocus();
    if (!Image) return;
    std::optional<TSearchPattern> pattern = AskFindPattern(this, Finding.Choice);
    if (!pattern) return;
    Finding.Start(std::move(*pattern));
    FindFrom(TSearchDirection::Next);
}

void TFormDis::FindNext1Click() {
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Next);
}

void TFormDis::FindPrevious1Click() {
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Previous);
}

void TFormDis::FindFrom(TSearchDirection direction) {
    if (!Image || !Finding.Pattern) return;
    const TSearchRequest request{Finding.From(CurrentAddress), direction, CurrentAddress, Options};
    const std::optional<std::uint32_t> hit = FindInImage(*Image, *Finding.Pattern, request);
    if (!hit) {
        ShowMessage(NotFoundMessage);
        return;
    }
    // The line that holds the hit: the view keeps its alignment offset. A hit in the first
    // bytes of the image may lie before the first line at that offset; the view then shows
    // the first line.
    const std::uint32_t line = *hit - ((*hit - CurrentAddress) & 3u);
    const std::uint32_t shownAt =
        disview::ClampAddress(line, Image->LowAddress, Image->HighAddress);
    // Known before the drawing, which marks the hit.
    Finding.Found(*hit, shownAt);
    GoTo(shownAt);
}

void TFormDis::ReferencesToHere1Click() {
    Client->setFocus();
    if (!Image) return;
    const TDecodingOptions options = Options;
    References.Update(*Image, options.Gte);
    const std::vector<TReference> references = References.ReferencesTo(CurrentAddress);
    if (references.empty()) {
        ShowMessage("No references to " + HexText8(CurrentAddress) + ".");
        return;
    }
    auto* list = new TFormReferences(this);
    list->Fill(CurrentAddress, references, options);
    list->show();
}

} // namespace kelpo
