// The disassembly window's lines in the lists of places it opens: Find All's hits.

#include "analysis/listing/Listing.h"
#include "r3000/decoder/R3000.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {

std::string TFormDis::HitRowText(std::uint32_t hit) const {
    std::string line;
    if (!Image) return line;
    TR3000 decoder;
    BuildListingLine(line, *Image, decoder, HitPlace(hit), Options, ShownStructure());
    return line;
}

} // namespace kelpo
