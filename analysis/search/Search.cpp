#include "analysis/search/Search.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/search/ByteMatcher.h"
#include "analysis/search/SearchSpans.h"
#include "image/kinds/Access.h"
#include "image/kinds/WordReader.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

// Positions read from the image at a time: a hit near the start of a search reads little.
constexpr std::int64_t ChunkPositions = 64 * 1024;
// Words decoded at a time by a search that goes down: each run is decoded upwards, so that
// the words around the lines are read once.
constexpr std::int64_t ChunkWords = 4 * 1024;

// The bytes at offsets first.. from LowAddress, count of them.
void ReadOffsets(const TAccess& image, std::int64_t first, std::size_t count,
                 std::vector<std::uint8_t>& bytes) {
    bytes.resize(count);
    const std::uint32_t address = image.LowAddress + static_cast<std::uint32_t>(first);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = image.ReadByte(address + static_cast<std::uint32_t>(i));
}

std::optional<std::uint32_t> FindBytes(const TAccess& image, const TSearchPattern& pattern,
                                       const TSearchRequest& request) {
    const TByteMatcher matcher(pattern);
    const std::uint32_t count = image.HighAddress - image.LowAddress;
    const std::size_t length = matcher.Length();
    if (length == 0 || length > count) return std::nullopt;
    const std::int64_t last = count - length; // the last position a match can start at
    const std::uint32_t offset = request.From - image.LowAddress;
    const std::int64_t current = CurrentPosition(offset, count, offset, last, request.Direction);
    const bool forward = request.Direction == TSearchDirection::Next;

    std::vector<std::uint8_t> bytes;
    for (const TSearchSpan& span : SearchSpans(last, current, request.Direction)) {
        if (span.Empty()) continue;
        // Chunks of the span in the search's direction; each reads its positions and the
        // bytes a match starting at its last position reaches.
        for (std::int64_t k = 0; span.First + k * ChunkPositions <= span.Last; ++k) {
            const std::int64_t first =
                forward ? span.First + k * ChunkPositions
                        : std::max(span.First, span.Last - (k + 1) * ChunkPositions + 1);
            const std::int64_t end = forward ? std::min(span.Last, first + ChunkPositions - 1)
                                             : span.Last - k * ChunkPositions;
            ReadOffsets(image, first, static_cast<std::size_t>(end - first) + length, bytes);
            const std::size_t lastHere = static_cast<std::size_t>(end - first);
            const std::optional<std::size_t> hit =
                forward ? matcher.FindForward(bytes.data(), 0, lastHere)
                        : matcher.FindBackward(bytes.data(), 0, lastHere);
            if (hit)
                return image.LowAddress + static_cast<std::uint32_t>(first + std::int64_t(*hit));
        }
    }
    return std::nullopt;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the lines of words hold a piece of text, as a view with the options shows them.
// Lines asked for one after another upwards share the words read around them.
class TLineMatcher {
public:
    TLineMatcher(const TAccess& image, std::string_view text, const TDecodingOptions& options)
        : Image(image), Text(text), Options(options), ReadsAround(options.Bios || options.Pairs),
          Reader(image) {
        Decoder.Options = options;
    }

    bool Matches(std::uint32_t address) {
        std::uint32_t word = 0;
        if (ReadsAround) {
            if (Code.At(address - 4))
                Code.Next(Image);
            else if (!Code.At(address))
                Code.Load(Image, address);
            word = Code.Word(0);
        } else {
            word = Reader.Word(address);
        }
        Decoder.InstrAddress = address;
        Decoder.InstrWord = word;
        // The text is written where it is compared; only a line with annotations is put
        // together in a string.
        Decoder.DecodeInto(Room.data());
        char* line = Room.data();
        std::size_t size = Decoder.Text().size();
        if (Options.Any()) {
            Line.assign(Decoder.Text());
            AppendAnnotation(Line, Image, Code, Decoder, Options);
            line = Line.data();
            size = Line.size();
        }
        for (std::size_t at = 0; at < size; ++at)
            line[at] = LowerAscii(line[at]);
        return std::string_view(line, size).find(Text) != std::string_view::npos;
    }

private:
    const TAccess& Image;
    std::string_view Text;
    TDecodingOptions Options;
    bool ReadsAround;
    TWordReader Reader;
    TR3000 Decoder;
    TCodeWindow Code;
    std::array<char, TTextBuilder::Whole> Room{};
    std::string Line;
};

std::optional<std::uint32_t> FindInstruction(const TAccess& image, const TSearchPattern& pattern,
                                             const TSearchRequest& request) {
    const std::uint32_t count = image.HighAddress - image.LowAddress;
    // The first word's offset: where the view's lines fall, 0 to 3 bytes past LowAddress.
    const std::uint32_t grid = (request.LineAddress - image.LowAddress) % 4;
    if (count <= grid) return std::nullopt;
    const std::int64_t last = (count - grid - 1) / 4; // the last word starting in the image
    const std::uint32_t offset = request.From - image.LowAddress;
    // The word the address lies in; one before the first where it lies before that word.
    const std::int64_t word = offset < grid ? -1 : static_cast<std::int64_t>((offset - grid) / 4);
    const std::int64_t current = CurrentPosition(offset, count, word, last, request.Direction);
    const auto addressOf = [&](std::int64_t index) {
        return image.LowAddress + grid + 4 * static_cast<std::uint32_t>(index);
    };

    TLineMatcher lines(image, pattern.Text, request.Options);
    for (const TSearchSpan& span : SearchSpans(last, current, request.Direction)) {
        if (span.Empty()) continue;
        if (request.Direction == TSearchDirection::Next) {
            for (std::int64_t index = span.First; index <= span.Last; ++index)
                if (lines.Matches(addressOf(index))) return addressOf(index);
            continue;
        }
        // Downwards run by run, each decoded upwards; the last match of a run is the hit.
        for (std::int64_t end = span.Last; end >= span.First; end -= ChunkWords) {
            const std::int64_t first = std::max(span.First, end - ChunkWords + 1);
            std::optional<std::uint32_t> hit;
            for (std::int64_t index = first; index <= end; ++index)
                if (lines.Matches(addressOf(index))) hit = addressOf(index);
            if (hit) return hit;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> FindInImage(const TAccess& image, const TSearchPattern& pattern,
                                         const TSearchRequest& request) {
    if (pattern.Kind == TSearchKind::Instruction) return FindInstruction(image, pattern, request);
    return FindBytes(image, pattern, request);
}

} // namespace kelpo
