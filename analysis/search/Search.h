#pragma once
// Searching an image for a pattern. A search covers LowAddress to HighAddress - 1, as the
// listing does: the bytes there, or the lines of the words that start there. It starts
// next to an address, runs to the end of the image in its direction, then goes round once
// from the other end back to where it began, so the address itself comes last. A match lies
// wholly inside the image: none joins the image's end to its start (though one may run on
// past FFFFFFFF to 0 where the image does).

#include <cstdint>
#include <optional>

#include "analysis/search/SearchPattern.h"
#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

class TAccess;

enum class TSearchDirection : std::uint8_t { Next, Previous };

struct TSearchRequest {
    // The search starts after this address (Next) or before it (Previous).
    std::uint32_t From = 0;
    TSearchDirection Direction = TSearchDirection::Next;
    // An instruction search reads the words at the addresses that lie a multiple of 4 away
    // from this one: the lines of a view whose current address it is.
    std::uint32_t LineAddress = 0;
    // An instruction search matches the lines as these options show them.
    TDecodingOptions Options;
};

// The first hit in the request's direction: the address of the first byte that matches,
// or of the word whose line holds the instruction text. None where nothing matches, the
// pattern is longer than the image or the image holds no bytes.
std::optional<std::uint32_t> FindInImage(const TAccess& image, const TSearchPattern& pattern,
                                         const TSearchRequest& request);

} // namespace kelpo
