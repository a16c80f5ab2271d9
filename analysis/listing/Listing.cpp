#include "analysis/listing/Listing.h"

#include "analysis/listing/ListingLine.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "image/kinds/Access.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

std::string FitToWidth(std::string_view text, std::size_t width) {
    std::string fitted(text.substr(0, width));
    fitted.resize(width, ' ');
    return fitted;
}

std::uint32_t ListingStart(const TAccess& image, std::uint32_t alignment) {
    return image.LowAddress + (alignment % 4);
}

namespace {

// The most a line takes before what the options and a comment add: the fixed columns, a
// delay slot's indent, the room the decoder writes its text into, and the line end.
constexpr std::size_t LineRoom =
    ListingFixedColumns + DelaySlotIndent.size() + TTextBuilder::Whole + 2;
static_assert(LineRoom <= TTextFileWriter::ReserveLimit);

// How many lines a listing from start has: one per word from start up to the last word
// that starts below HighAddress, by the signed difference, so also for a range that wraps
// past 0xFFFFFFFF.
std::uint32_t LineCount(const TAccess& image, std::uint32_t start) {
    if (SignedDifference(start, image.HighAddress) >= 0) return 0;
    const std::uint64_t span = image.HighAddress - start; // 1 to 2^31
    return static_cast<std::uint32_t>((span + 3) / 4);
}

} // namespace

void BuildListingLine(std::string& line, const TAccess& image, TR3000& decoder,
                      std::uint32_t address, const TDecodingOptions& options,
                      const TProgramStructure* structure) {
    TLineComposer composer(image, decoder, options, structure);
    ListingText(line, composer.Compose(address));
}

void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment, const TDecodingOptions& options,
                  const TProgramStructure* structure) {
    const std::uint32_t start = ListingStart(image, alignment);
    const std::uint32_t count = LineCount(image, start);
    // Each line is composed straight into the writer's buffer, the decoder writing its text
    // in place; what the options and a comment add follows it.
    TLineComposer composer(image, decoder, options, structure);
    composer.StartRun(start);
    std::uint32_t address = start;
    for (std::uint32_t n = 0; n < count; ++n, address += 4) {
        char* at = out.Reserve(LineRoom);
        const TLineText text = composer.WriteNextAt(address, at);
        if (!text.AfterWithEnd.empty()) {
            out.Advance(text.Length);
            out.Write(text.AfterWithEnd);
            continue;
        }
        std::size_t length = text.Length;
        at[length++] = '\r';
        at[length++] = '\n';
        out.Advance(length);
    }
}

void SaveListing(const std::string& fileName, const TAccess& image, TR3000& decoder,
                 std::uint32_t alignment, const TDecodingOptions& options,
                 const TProgramStructure* structure) {
    SaveWholeText(fileName, [&](TTextFileWriter& out) {
        WriteListing(out, image, decoder, alignment, options, structure);
    });
}

} // namespace kelpo
