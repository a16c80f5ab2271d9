// The hex editor's Go menu: back and forward over the places jumped from, the find dialog
// and its next and previous hits; and Edit's Copy, which copies the byte under the cursor or
// the range of bytes Shift+click made.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "windows/dialogs/FormFind.h"
#include "windows/hexedit/FormHEd.h"

namespace kelpo {

void TFormHexEdit::CreateGoMenu() {
    const TGoMenuItems items = AddGoMenu(menuBar(), Edit1);
    Copy1 = items.Copy;
    Go1 = items.Go;
    Back1 = items.Back;
    Forward1 = items.Forward;
    Find1 = items.Find;
    FindNext1 = items.FindNext;
    FindPrevious1 = items.FindPrevious;

    WireSignal(Back1, &QAction::triggered, this, &TFormHexEdit::Back1Click);
    WireSignal(Forward1, &QAction::triggered, this, &TFormHexEdit::Forward1Click);
    WireSignal(Find1, &QAction::triggered, this, &TFormHexEdit::Find1Click);
    WireSignal(FindNext1, &QAction::triggered, this, &TFormHexEdit::FindNext1Click);
    WireSignal(FindPrevious1, &QAction::triggered, this, &TFormHexEdit::FindPrevious1Click);
    WireSignal(Copy1, &QAction::triggered, this, &TFormHexEdit::Copy1Click);
    UpdateGoMenu();
}

void TFormHexEdit::UpdateGoMenu() {
    Back1->setEnabled(History.CanGoBack());
    Forward1->setEnabled(History.CanGoForward());
}

void TFormHexEdit::GoTo(std::uint32_t address) {
    if (!Image) return;
    History.Jump(Cursor.CurrentAddress, address);
    Cursor.CurrentAddress = address;
    FormPaint();
    UpdateGoMenu();
}

void TFormHexEdit::ShowPlace(std::uint32_t address) {
    // The drawing brings a place outside the image, after a Read Again, back into it.
    Cursor.CurrentAddress = address;
    FormPaint();
    UpdateGoMenu();
}

void TFormHexEdit::Back1Click() {
    if (const std::optional<std::uint32_t> place = History.Back(Cursor.CurrentAddress))
        ShowPlace(*place);
}

void TFormHexEdit::Forward1Click() {
    if (const std::optional<std::uint32_t> place = History.Forward(Cursor.CurrentAddress))
        ShowPlace(*place);
}

void TFormHexEdit::Find1Click() {
    if (!Image) return;
    std::optional<TSearchPattern> pattern = AskFindPattern(this, Finding.Choice);
    setFocus();
    if (!pattern) return;
    Finding.Start(std::move(*pattern));
    FindFrom(TSearchDirection::Next);
}

void TFormHexEdit::FindNext1Click() {
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Next);
}

void TFormHexEdit::FindPrevious1Click() {
    if (!Finding.Pattern) return Find1Click();
    FindFrom(TSearchDirection::Previous);
}

void TFormHexEdit::FindFrom(TSearchDirection direction) {
    if (!Image || !Finding.Pattern) return;
    // Instructions are the words from LowAddress on, decoded without options.
    const TSearchRequest request{
        Finding.From(Cursor.CurrentAddress), direction, Image->LowAddress, {}};
    const std::optional<std::uint32_t> hit = FindInImage(*Image, *Finding.Pattern, request);
    if (!hit) {
        ShowMessage(NotFoundMessage);
        return;
    }
    // Known before the drawing, which marks the hit.
    Finding.Found(*hit, *hit);
    GoTo(*hit);
}

bool TFormHexEdit::InRange(std::uint32_t address) const {
    if (!RangeAnchor || Cursor.CurrentAddress != RangeEnd || !Image) return false;
    // In the image's order, which may run on past FFFFFFFF.
    const std::uint32_t low = Image->LowAddress;
    const std::uint32_t a = *RangeAnchor - low;
    const std::uint32_t b = RangeEnd - low;
    const std::uint32_t offset = address - low;
    return std::min(a, b) <= offset && offset <= std::max(a, b);
}

std::string TFormHexEdit::CopiedText() const {
    if (!Image) return {};
    std::uint32_t first = Cursor.CurrentAddress;
    std::uint32_t count = 1;
    if (InRange(RangeEnd)) {
        const std::uint32_t low = Image->LowAddress;
        const std::uint32_t a = *RangeAnchor - low;
        const std::uint32_t b = RangeEnd - low;
        first = low + std::min(a, b);
        count = std::max(a, b) - std::min(a, b) + 1;
    }
    std::string text;
    text.reserve(3 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += THexDigits(Image->ReadByte(first + i), 2).View();
    }
    return text;
}

void TFormHexEdit::Copy1Click() {
    if (Image) QApplication::clipboard()->setText(Latin1(CopiedText()));
}

} // namespace kelpo
