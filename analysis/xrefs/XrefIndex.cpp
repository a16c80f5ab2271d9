/*
 * Builds and queries a sorted list of who refers to each address. Build decodes each word from
 * LowAddress up to HighAddress, records branch targets and LUI pair addresses by word index, then
 * sorts. Update rebuilds only when UpToDate sees a changed range, edit revision or gte option.
 * ReferencesTo binary-searches the sorted list and turns word indexes back into addresses.
 */
#include "analysis/xrefs/XrefIndex.h"

#include <algorithm>
#include <array>

#include "image/kinds/Access.h"
#include "r3000/annotate/AddressPair.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

void TXrefIndex::Build(const TAccess& image, bool gte) {
    Entries.clear();
    Low = image.LowAddress;
    High = image.HighAddress;
    Revision = image.EditRevision();
    Gte = gte;
    Built = true;

    TR3000 decoder;
    decoder.Options.Gte = gte;
    TCodeWindow code;
    code.Load(image, Low);
    // Only the targets and operands count; the text goes to room of its own and no further.
    std::array<char, TTextBuilder::Whole> room;
    // As the listing runs: every word that starts below HighAddress.
    std::uint32_t word = 0;
    for (std::uint32_t address = Low; SignedDifference(address, High) < 0;
         address += 4, ++word, code.Next(image)) {
        decoder.InstrAddress = address;
        decoder.InstrWord = code.Word(0);
        decoder.DecodeInto(room.data());
        if (decoder.HasTarget) Entries.push_back({decoder.Target, word, TReferenceKind::Target});
        std::uint32_t pair = 0;
        if (FindPairAddress(code, decoder, pair))
            Entries.push_back({pair, word, TReferenceKind::Pair});
    }
    // Ordering by word within one target keeps each equal_range run in image order, as
    // ReferencesTo promises.
    std::sort(Entries.begin(), Entries.end(), [](const TEntry& a, const TEntry& b) {
        return a.Target != b.Target ? a.Target < b.Target : a.Word < b.Word;
    });
}

void TXrefIndex::Update(const TAccess& image, bool gte) {
    if (!UpToDate(image, gte)) Build(image, gte);
}

bool TXrefIndex::UpToDate(const TAccess& image, bool gte) const {
    return Built && Gte == gte && Low == image.LowAddress && High == image.HighAddress &&
           Revision == image.EditRevision();
}

std::vector<TReference> TXrefIndex::ReferencesTo(std::uint32_t address) const {
    // Both overloads are needed because equal_range compares an entry against the address and the
    // address against an entry.
    struct TByTarget {
        bool operator()(const TEntry& entry, std::uint32_t target) const {
            return entry.Target < target;
        }
        bool operator()(std::uint32_t target, const TEntry& entry) const {
            return target < entry.Target;
        }
    };
    const auto [first, last] =
        std::equal_range(Entries.begin(), Entries.end(), address, TByTarget{});
    std::vector<TReference> references;
    references.reserve(static_cast<std::size_t>(last - first));
    for (auto entry = first; entry != last; ++entry)
        references.push_back({Low + 4 * entry->Word, entry->Kind});
    return references;
}

} // namespace kelpo
