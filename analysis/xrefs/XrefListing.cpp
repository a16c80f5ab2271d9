/*
 * Writes each reference to an address as one decoded listing line. It takes the references from
 * the cross-reference index, which is brought up to date first, and can add jump-table entries
 * taken from the program structure.
 */
#include "analysis/xrefs/XrefListing.h"

#include <string>

#include "analysis/listing/Listing.h"
#include "analysis/xrefs/TableReferences.h"
#include "analysis/xrefs/XrefIndex.h"
#include "base/runtime/FileIO.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

std::size_t WriteReferenceListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                                  TXrefIndex& index, std::uint32_t address,
                                  const TDecodingOptions& options,
                                  const TProgramStructure* structure) {
    // The index is updated before it is queried, so that ReferencesTo answers for the image as it
    // is now.
    index.Update(image, options.Gte);
    std::vector<TReference> references = index.ReferencesTo(address);
    // Table references are added only when both the option and a structure are given; either one
    // alone changes nothing.
    if (options.Structure && structure)
        references = WithTableReferences(std::move(references), *structure, address);
    // One buffer is reused for every reference, and CR LF is appended after each line is built.
    std::string line;
    for (const TReference& reference : references) {
        BuildListingLine(line, image, decoder, reference.From, options, structure);
        line.append("\r\n");
        out.Write(line);
    }
    // This is one per reference, jump-table entries included, and so equals the number of lines
    // written.
    return references.size();
}

} // namespace kelpo
