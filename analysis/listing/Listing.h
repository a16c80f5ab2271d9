#pragma once
// The assembly listing: one fixed-column text line per 32-bit word of an image, written
// line by line as it is built. The disassembly window's "Save Assembly" and the
// command-line lister both write it through here, so their files are the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

class TAccess;
class TProgramStructure;
class TR3000;
class TTextFileWriter;

// The text cut to its first width characters, or filled up with spaces to width.
std::string FitToWidth(std::string_view text, std::size_t width);

// The first address listed: LowAddress plus the alignment offset, of which only the value
// modulo 4 counts (a view passes its CurrentAddress as it is).
std::uint32_t ListingStart(const TAccess& image, std::uint32_t alignment);

// Replaces line with the listing line of the word at address, without its line end:
// name (8 wide), ":  ", address, "  ", the four bytes as characters, " ", decoded text,
// then what the options add (a target's name, a BIOS call or an address), then the user's
// comment at the address as "  ; " and the comment when there is one. The decoder decodes
// with the options. The line's storage is reused, so a caller that keeps one line
// allocates only once. With the options off and no comment, the line is the first
// program's.
void BuildListingLine(std::string& line, const TAccess& image, TR3000& decoder,
                      std::uint32_t address, const TDecodingOptions& options = {},
                      const TProgramStructure* structure = nullptr);

// Writes one CR LF line per word from ListingStart up to the last word that starts below
// HighAddress. Write errors come out of the writer as EInOutError. With the Structure
// option, the structure (of the image as it is) shows as TLineComposer says.
void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment, const TDecodingOptions& options = {},
                  const TProgramStructure* structure = nullptr);

// Writes the listing as the file's whole contents. A regular file (or a new one) is written
// whole into a new file beside it that then replaces it, so a failure leaves the file that
// was there as it was; a device, a FIFO or a socket (/dev/null, a pipe) is written
// directly. A failure to create, write or close raises EInOutError.
void SaveListing(const std::string& fileName, const TAccess& image, TR3000& decoder,
                 std::uint32_t alignment, const TDecodingOptions& options = {},
                 const TProgramStructure* structure = nullptr);

} // namespace kelpo
