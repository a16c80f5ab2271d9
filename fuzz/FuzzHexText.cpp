// Arbitrary texts through the hexadecimal conversions, against a straightforward reading
// of their rules, and through the range check an entered address goes through, the
// clamps of both windows and the hex editor's steps.

#include <cstdint>
#include <cstring>
#include <string>

#include "base/hextext/HexText.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/Access.h"
#include "windows/disview/model/DisNavigation.h"
#include "windows/hexedit/model/HexGrid.h"

using namespace kelpo;
using namespace kelpo::disview;

namespace {

unsigned Digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return 0;
}

// The text padded on the left with zeros to width, then its first width digits.
std::uint32_t Expected(const std::string& text, std::size_t width) {
    std::string padded = text;
    while (padded.size() < width)
        padded.insert(padded.begin(), '0');
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value * 16 + Digit(padded[i]);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string copy = text;
    if (HexToLongword(text) != Expected(text, 8)) fuzz::Violated("HexToLongword");
    if (HexWordValue(text) != Expected(text, 4)) fuzz::Violated("HexWordValue");
    if (HexByteValue(text) != (text.size() == 2 ? Expected(text, 2) : 0))
        fuzz::Violated("HexByteValue");
    for (char c : text)
        if (HexDigitValue(c) != Digit(c)) fuzz::Violated("HexDigitValue");
    if (text != copy) fuzz::Violated("a conversion changed the caller's text");

    if (size >= 5) {
        const int count = static_cast<signed char>(data[0]) % 40;
        std::int32_t value;
        std::memcpy(&value, data + 1, 4);
        const std::string bits = IntToBin(value, count);
        if (bits.size() != static_cast<std::size_t>(count > 0 ? count : 0))
            fuzz::Violated("IntToBin length");
        for (int i = 0; i < count; ++i) {
            const int bit = count - 1 - i;
            const char want =
                (bit < 32 && (static_cast<std::uint32_t>(value) >> bit) & 1) ? '1' : '0';
            if (bits[static_cast<std::size_t>(i)] != want) fuzz::Violated("IntToBin digit");
        }
    }

    // An entered address (at most eight characters reach the conversion), checked and
    // then moved through the clamp and the scroll mapping over an arbitrary range.
    if (size >= 8) {
        std::uint32_t low, high;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + 4, 4);
        const std::uint32_t entered = HexToLongword(text.substr(8, 8));
        // The dialog takes what the image's range test holds.
        const bool inside = hexgrid::Inside(entered, low, high);
        const std::uint32_t current = inside ? entered : low;
        const int position = ScrollPositionFor(current, low, high);
        if (position < 0 || position > ScrollMax) fuzz::Violated("thumb outside its range");
        const std::uint32_t scrolled =
            ClampAddress(ScrollAddressFor(position, current, low, high), low, high);
        const std::uint32_t clamped = ClampAddress(entered, low, high);
        if ((clamped & 3) != (entered & 3) || (scrolled & 3) != (current & 3))
            fuzz::Violated("the clamp changed the alignment offset");
        const std::int32_t span = SignedDifference(high, low);
        if (span >= 4 &&
            (SignedDifference(clamped, low) < 0 || SignedDifference(clamped, high) > 0))
            fuzz::Violated("the clamp left the range");
        // The closed form equals stepping by 4 wherever stepping is short enough to try.
        std::uint32_t stepped = entered;
        int rounds = 0;
        while (SignedDifference(stepped, low) < 0 && rounds++ < 4096)
            stepped += 4;
        while (SignedDifference(stepped, high) > 0 && rounds++ < 4096)
            stepped -= 4;
        if (rounds < 4096 && stepped != clamped) fuzz::Violated("the clamp differs from stepping");

        // The hex editor's clamp over the same range: it ends where the range test holds
        // the address, keeps what it holds, settles at once, and for a range that does not
        // wrap and spans fewer than 2^31 addresses gives the unsigned result for addresses
        // within 2^31 of the whole range. Its steps and wheel stay on addresses.
        const std::uint32_t hexClamped = hexgrid::ClampAddress(entered, low, high);
        if (!hexgrid::Inside(hexClamped, low, high)) fuzz::Violated("hex clamp outside");
        if (inside && hexClamped != entered) fuzz::Violated("hex clamp moved an inside address");
        if (hexgrid::ClampAddress(hexClamped, low, high) != hexClamped)
            fuzz::Violated("hex clamp not settled");
        const std::uint64_t farthest = entered < low    ? std::uint64_t{high} - entered
                                       : entered > high ? std::uint64_t{entered} - low
                                                        : 0;
        if (low <= high && high - low < 0x80000000u && farthest < 0x80000000u) {
            const std::uint32_t unsignedClamp = entered < low    ? low
                                                : entered > high ? high
                                                                 : entered;
            if (hexClamped != unsignedClamp) fuzz::Violated("hex clamp differs from unsigned");
        }
        hexgrid::THexCursor cursor;
        cursor.CurrentAddress = entered;
        const int notches = static_cast<int>(static_cast<std::int8_t>(data[0] ^ data[7]));
        cursor.Wheel(notches, low, high);
        const hexgrid::TInside run = hexgrid::InsideOf(low, high);
        const std::uint32_t distance =
            48u * static_cast<std::uint32_t>(notches < 0 ? -notches : notches);
        const std::uint32_t expected = notches >= 0 ? hexgrid::StepOn(entered, distance, run)
                                                    : hexgrid::StepBack(entered, distance, run);
        if (cursor.CurrentAddress != expected) fuzz::Violated("the wheel stepped otherwise");
        cursor.Place(low, high);
        if (!hexgrid::Inside(cursor.CurrentAddress, low, high) ||
            cursor.CurrentAddress - cursor.TopAddress >= hexgrid::ViewBytes)
            fuzz::Violated("hex cursor placed outside the image or the view");
    }
    return 0;
}
