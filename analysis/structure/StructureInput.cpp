#include "analysis/structure/StructureInput.h"

#include "image/kinds/EditedBytes.h"
#include "image/kinds/WordReader.h"

namespace kelpo {

TStructureInput StructureInput(const TAccess& image) {
    TStructureInput input;
    const TAddressSpan held = HeldInRange(image);
    // The first word boundary at or after the span's start, and the whole words from there.
    const std::uint32_t skip = (4 - (held.First & 3)) & 3;
    if (held.Count >= skip) {
        const std::uint32_t words = (held.Count - skip) / 4;
        input.First = held.First + skip;
        input.Words.resize(words);
        const TWordReader reader(image);
        for (std::uint32_t i = 0; i < words; ++i)
            input.Words[i] = reader.Word(input.First + 4 * i);
    }

    const TSymbolTable& symbols = image.Symbols;
    for (std::int32_t i = 0; i < symbols.Count(); ++i) {
        const TSymbolRec& record = symbols.Items(i);
        if (record.Size != 0) input.SizedNames.push_back({record.Address, record.Size});
        // The header's pc0; a name the user imports under that name says nothing of it.
        if (record.Rank == TSymbolRank::Header && record.Name == "pc0")
            input.Entry = record.Address;
    }
    return input;
}

} // namespace kelpo
