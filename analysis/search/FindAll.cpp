/*
 * Collects every hit of a pattern for the Find All list. Byte patterns copy the image range into a
 * buffer once, then repeat FindForward from one past each hit. Instruction patterns repeat the
 * single-hit FindInImage with Next. They start from the last line, so the first call wraps round
 * to the start, and they stop once the hits wrap back.
 */
#include "analysis/search/FindAll.h"

#include "analysis/search/ByteMatcher.h"
#include "image/kinds/Access.h"

namespace kelpo {

namespace {

TAllHits FindAllBytes(const TAccess& image, const TSearchPattern& pattern, std::size_t limit) {
    TAllHits all;
    const TByteMatcher matcher(pattern);
    const std::uint32_t count = image.HighAddress - image.LowAddress;
    const std::size_t length = matcher.Length();
    // There are no hits for an empty pattern, for one longer than the range, or for a range whose
    // high end lies before its low end.
    if (length == 0 || length > count || SignedDifference(image.HighAddress, image.LowAddress) < 0)
        return all;
    // The bytes read once; a search one hit at a time would read ahead of each hit again.
    std::vector<std::uint8_t> bytes(count);
    for (std::uint32_t at = 0; at < count; ++at)
        bytes[at] = image.ReadByte(image.LowAddress + at);
    // This is the last start where the whole pattern still fits: with 100 bytes and a length of 4,
    // the starts run 0 to 96.
    const std::size_t last = count - length;
    for (std::size_t from = 0; from <= last;) {
        const std::optional<std::size_t> hit = matcher.FindForward(bytes.data(), from, last);
        if (!hit) break;
        // The limit is checked only once a further hit exists, so More means at least limit + 1
        // hits.
        if (all.Hits.size() == limit) {
            all.More = true;
            break;
        }
        all.Hits.push_back(image.LowAddress + static_cast<std::uint32_t>(*hit));
        from = *hit + 1;
    }
    return all;
}

TAllHits FindAllLines(const TAccess& image, const TSearchPattern& pattern,
                      const TSearchRequest& request, std::size_t limit) {
    TAllHits all;
    const std::uint32_t count = image.HighAddress - image.LowAddress;
    // This is the line grid's offset within a word: LineAddress 0x80010002 over LowAddress
    // 0x80010000 gives 2, so lines lie at offsets 2, 6, 10 and so on.
    const std::uint32_t grid = (request.LineAddress - image.LowAddress) % 4;
    if (SignedDifference(image.HighAddress, image.LowAddress) < 0 || count <= grid) return all;
    // From the last line a search goes round to the first: the hits come in address order
    // until one comes again from the start.
    const std::uint32_t lastLine = image.LowAddress + grid + (count - grid - 1) / 4 * 4;
    // For example, a count of 16 with a grid of 2 gives lastLine = LowAddress + 2 + (13 / 4) * 4 =
    // LowAddress + 14.
    TSearchRequest step = request;
    step.Direction = TSearchDirection::Next;
    step.From = lastLine;
    std::uint32_t reached = 0;
    bool first = true;
    while (const std::optional<std::uint32_t> hit = FindInImage(image, pattern, step)) {
        const std::uint32_t offset = *hit - image.LowAddress;
        // A hit at or before the furthest offset reached means the search has gone round again.
        if (!first && offset <= reached) break;
        if (all.Hits.size() == limit) {
            all.More = true;
            break;
        }
        all.Hits.push_back(*hit);
        // A hit on the last line ends the list, because the next search would wrap back to the
        // start.
        if (*hit == lastLine) break;
        reached = offset;
        first = false;
        step.From = *hit;
    }
    return all;
}

} // namespace

TAllHits FindAllInImage(const TAccess& image, const TSearchPattern& pattern,
                        const TSearchRequest& request, std::size_t limit) {
    if (pattern.Kind == TSearchKind::Instruction)
        return FindAllLines(image, pattern, request, limit);
    return FindAllBytes(image, pattern, limit);
}

} // namespace kelpo
