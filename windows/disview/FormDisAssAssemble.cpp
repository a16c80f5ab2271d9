// The disassembly window's assembler: the current line's instruction in a field over it,
// assembled at its address and written as one action.

#include <QLineEdit>

#include "analysis/navigation/AddressEntry.h"
#include "gui/PaintSurface.h"
#include "image/kinds/EditAction.h"
#include "r3000/decoder/R3000.h"
#include "windows/disview/AssembleField.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

using namespace disview;

namespace {

// The field starts where the decoded text does and reaches the view's right edge.
constexpr int FieldLeft = 262;

} // namespace

void TFormDis::Assemble1Click() {
    if (!Image || !Decoder) return;
    if (!AssembleField) {
        AssembleField = new TAssembleField(Client);
        AssembleField->OnClose = [this] { Client->setFocus(); };
    }
    const std::uint32_t address = View.CurrentAddress;
    // The decoded text alone: no annotation, no name, no delay slot's indent.
    Decoder->InstrAddress = address;
    Decoder->InstrWord = static_cast<std::uint32_t>(Image->ReadByte(address)) |
                         static_cast<std::uint32_t>(Image->ReadByte(address + 1)) << 8 |
                         static_cast<std::uint32_t>(Image->ReadByte(address + 2)) << 16 |
                         static_cast<std::uint32_t>(Image->ReadByte(address + 3)) << 24;
    Decoder->Decode();
    const bool withFound = Options.Structure;
    AssembleField->OnAssemble = [this, address, withFound](const std::string& text) {
        return AssembleInstruction(text, address, [this, withFound](std::string_view name) {
            return FindNamedAddress(*Image, name, withFound);
        });
    };
    AssembleField->OnWrite = [this, address](std::uint32_t word) {
        const std::uint8_t bytes[] = {
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
        EditBytes(*Image, address, bytes);
        FormPaint();
    };
    const std::uint32_t top = TopAddress(address, View.LineCount);
    const int y = ViewTop + LineTop(static_cast<std::int32_t>((address - top) / 4));
    AssembleField->Open(QRect(ViewLeft + FieldLeft, y - 3, Shape1->width() - FieldLeft, 0),
                        Decoder->DecodedText);
}

} // namespace kelpo
