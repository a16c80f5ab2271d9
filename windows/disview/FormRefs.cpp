/*
 * Lists the references to one address as listing lines, each decoded with the options and
 * structure passed to Fill. Activating a line moves the owning disassembly window to that
 * reference's referring address. Fill keeps its own copy of the references, so a row's index finds
 * the reference it shows.
 */
#include "windows/disview/FormRefs.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "analysis/listing/Listing.h"
#include "base/hextext/HexText.h"
#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "r3000/decoder/R3000.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

namespace {

// Beside the disassembly window's usual place, wide enough for a listing line.
constexpr QRect FormBounds(420, 160, 640, 300);
const char* const LineFace = "Courier New";
constexpr int LinePixels = 13;

} // namespace

TFormReferences::TFormReferences(TFormDis* owner) : QWidget(owner, Qt::Window), Owner(owner) {
    // Each references window is freed when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    AddCloseOnEscape(*this);
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));
    PlaceOverOwner(*this);
    Lines = new QListWidget(this);
    Lines->setFont(MakeFontPixels(LineFace, LinePixels, fsRegular));
    Lines->setUniformItemSizes(true);
    Lines->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Lines);
    // Enter and a double click both activate a line.
    WireSignal(Lines, &QListWidget::itemActivated, this, &TFormReferences::LinesItemActivated);
}

void TFormReferences::Fill(std::uint32_t address, const std::vector<TReference>& references,
                           const TDecodingOptions& options, const TProgramStructure* structure) {
    setWindowTitle(CaptionNaming("References to " + HexText8(address), Owner->FileName));
    // Row i of the list shows Shown[i]; the copy outlives the caller's vector.
    Shown = references;
    Lines->clear();
    if (!Owner->Image) return;
    TR3000 decoder;
    std::string line;
    for (const TReference& reference : references) {
        BuildListingLine(line, *Owner->Image, decoder, reference.From, options, structure);
        Lines->addItem(Latin1(line));
    }
    Lines->setCurrentRow(0);
}

void TFormReferences::LinesItemActivated(QListWidgetItem* item) {
    const int row = Lines->row(item);
    // A row of -1, for an item not in the list, or a row past the references kept does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= Shown.size()) return;
    Owner->GoTo(Shown[static_cast<std::size_t>(row)].From);
}

} // namespace kelpo
