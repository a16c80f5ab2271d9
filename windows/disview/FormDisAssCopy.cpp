// What the disassembly window's Copy copies: the lines dragged over (or the current line) as
// listing text.

#include "analysis/listing/Listing.h"
#include "r3000/decoder/R3000.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

using namespace disview;

std::string TFormDis::CopiedText() const {
    std::string text;
    if (!Image) return text;
    const std::optional<TLineSelection> selection = View.ShownSelection();
    const std::uint32_t first = selection ? selection->First() : View.CurrentAddress;
    const std::uint32_t count = selection ? selection->Count() : 1;
    TR3000 decoder;
    std::string line;
    for (std::uint32_t i = 0; i < count; ++i) {
        BuildListingLine(line, *Image, decoder, first + 4 * i, Options, ShownStructure());
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace kelpo
