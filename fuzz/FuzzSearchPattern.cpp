// Arbitrary texts through the find dialog's pattern reading, and the patterns read searched
// for in a small image made of the rest of the input.
//
// Input: one byte of choices (kind, ignoring case, direction, where the search starts),
// then the pattern's text up to the first NUL, then the image's bytes.
//
// What must hold: a text is a pattern or has a reason, never both or neither; a byte
// pattern has as many "any" marks as bytes and reads back the same from its own digits; an
// instruction pattern is lower case; the search's hit is the one a plain loop over the
// positions, in the order the search visits them, finds first; an instruction hit is a word
// of the view's alignment inside the image.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/search/Search.h"
#include "analysis/search/SearchPattern.h"
#include "base/hextext/HexText.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"

using namespace kelpo;

namespace {

std::string Digits(const TSearchPattern& pattern) {
    std::string text;
    for (std::size_t i = 0; i < pattern.Bytes.size(); ++i) {
        if (i > 0) text += ' ';
        text += pattern.Any[i] ? "??" : std::string(THexDigits(pattern.Bytes[i], 2).View());
    }
    return text;
}

std::uint8_t Folded(std::uint8_t c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

std::optional<std::uint32_t> PlainFind(const TAcMemory& image,
                                       const std::vector<std::uint8_t>& bytes,
                                       const TSearchPattern& pattern, std::uint32_t from,
                                       TSearchDirection direction) {
    const std::size_t count = bytes.size();
    const std::size_t length = pattern.Bytes.size();
    const auto matches = [&](std::size_t p) {
        if (length > count || p > count - length) return false;
        for (std::size_t i = 0; i < length; ++i)
            if (!pattern.Any[i] && Folded(bytes[p + i], pattern.IgnoreCase) !=
                                       Folded(pattern.Bytes[i], pattern.IgnoreCase))
                return false;
        return true;
    };
    const std::uint32_t offset = from - image.LowAddress;
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t p = 0;
        if (offset >= count)
            p = direction == TSearchDirection::Next ? step - 1 : count - step;
        else
            p = direction == TSearchDirection::Next ? (offset + step) % count
                                                    : (offset + count - step) % count;
        if (matches(p)) return image.LowAddress + static_cast<std::uint32_t>(p);
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choices = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t end = rest.find('\0');
    const std::string_view text = rest.substr(0, end);
    const std::string_view imageBytes =
        end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

    const auto kind = static_cast<TSearchKind>(choices % 3);
    const bool ignoreCase = (choices & 4) != 0;
    const TPatternReading read = ReadSearchPattern(kind, text, ignoreCase);
    if (read.Pattern.has_value() == !read.Problem.empty())
        fuzz::Violated("a text is a pattern or has a reason, never both or neither");
    if (!read.Pattern) return 0;
    const TSearchPattern& pattern = *read.Pattern;
    if (pattern.Kind != kind) fuzz::Violated("the pattern's kind");
    if (kind == TSearchKind::Bytes) {
        if (pattern.Bytes.empty() || pattern.Bytes.size() != pattern.Any.size())
            fuzz::Violated("a byte pattern's bytes and marks");
        const TPatternReading again = ReadBytePattern(Digits(pattern));
        if (!again.Pattern || *again.Pattern != pattern)
            fuzz::Violated("a byte pattern reads back the same from its digits");
    }
    if (kind == TSearchKind::Instruction)
        for (const char c : pattern.Text)
            if (c >= 'A' && c <= 'Z') fuzz::Violated("an instruction pattern is lower case");

    // The image: at an address the bytes after it choose, so that some ranges wrap.
    std::vector<std::uint8_t> bytes(imageBytes.begin(), imageBytes.end());
    std::uint32_t low = 0;
    if (bytes.size() >= 4) {
        std::memcpy(&low, bytes.data(), 4);
        low &= 0xFFFFFFC3; // near either end of a 64-byte block, often wrapping
    }
    // The bytes from low on, the range one past the last (no bytes: empty at low).
    TAcMemory image(low, bytes);
    image.HighAddress = low + static_cast<std::uint32_t>(bytes.size());
    const auto direction = (choices & 8) != 0 ? TSearchDirection::Previous : TSearchDirection::Next;
    const std::uint32_t from = low + static_cast<std::uint32_t>(choices >> 4) - 2;
    const std::optional<std::uint32_t> hit =
        FindInImage(image, pattern, {from, direction, low + (choices >> 6), {}});
    if (kind != TSearchKind::Instruction) {
        if (hit != PlainFind(image, bytes, pattern, from, direction))
            fuzz::Violated("the search's hit is the first in its order");
    } else if (hit) {
        const std::uint32_t offset = *hit - low;
        if (offset >= bytes.size() || offset % 4 != (choices >> 6) % 4)
            fuzz::Violated("an instruction hit is a line of the view inside the image");
    }
    return 0;
}
