// The disassembly window's selection and copy: lines dragged over are selected, and Ctrl+C
// copies them (or the current line) as listing text.

#include <QApplication>
#include <QClipboard>

#include "analysis/listing/Listing.h"
#include "gui/Controls.h"
#include "r3000/decoder/R3000.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

using namespace disview;

std::uint32_t TFormDis::LineInImageAt(int viewY) const {
    const std::uint32_t line = LineAtY(viewY, CurrentAddress, LineCount);
    return Image ? disview::ClampAddress(line, Image->LowAddress, Image->HighAddress) : line;
}

void TFormDis::BeginSelection(int viewY) {
    Selecting = true;
    SelectionStart = LineInImageAt(viewY);
    if (!Selection) return;
    Selection.reset();
    FormPaint();
}

void TFormDis::SelectTo(int viewY) {
    const TLineSelection selection{SelectionStart, LineInImageAt(viewY)};
    if (Selection && Selection->Anchor == selection.Anchor && Selection->End == selection.End)
        return;
    Selection = selection;
    FormPaint();
}

std::optional<TLineSelection> TFormDis::ShownSelection() const {
    // Lines selected at another alignment offset are not the lines the view shows.
    if (!Selection || (Selection->Anchor - CurrentAddress) % 4 != 0) return std::nullopt;
    return Selection;
}

std::string TFormDis::CopiedText() {
    std::string text;
    if (!Image) return text;
    const std::optional<TLineSelection> selection = ShownSelection();
    const std::uint32_t first = selection ? selection->First() : CurrentAddress;
    const std::uint32_t count = selection ? selection->Count() : 1;
    TR3000 decoder;
    std::string line;
    for (std::uint32_t i = 0; i < count; ++i) {
        BuildListingLine(line, *Image, decoder, first + 4 * i, Options);
        text += line;
        text += '\n';
    }
    return text;
}

void TFormDis::Copy1Click() {
    if (Image) QApplication::clipboard()->setText(Latin1(CopiedText()));
}

} // namespace kelpo
