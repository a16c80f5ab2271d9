#pragma once
// The references to an address written as listing lines, one CR LF line per referring word
// in the image's order: what kelpo-list --xrefs prints and the list window shows.

#include <cstddef>
#include <cstdint>

#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

class TAccess;
class TProgramStructure;
class TR3000;
class TTextFileWriter;
class TXrefIndex;

// Brings the index up to date for the image (with the options' gte) and writes the lines,
// decoded with the options. Write errors come out of the writer as EInOutError. The number
// of lines written. With the Structure option and a structure, the jump tables' entries
// that lead to the address are references too.
std::size_t WriteReferenceListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                                  TXrefIndex& index, std::uint32_t address,
                                  const TDecodingOptions& options = {},
                                  const TProgramStructure* structure = nullptr);

} // namespace kelpo
