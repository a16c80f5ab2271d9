#include "windows/hexedit/model/HexGrid.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/hextext/HexText.h"
#include "image/kinds/EditAction.h"

namespace kelpo::hexgrid {

namespace {

// The cell index for a pixel offset, truncated toward zero; none outside 0..count-1.
std::optional<int> CellIndex(int offset, int pitch, int count) {
    const int index = offset / pitch;
    if (index < 0 || index >= count) return std::nullopt;
    return index;
}

} // namespace

std::optional<TGridHit> HitTest(int x, int y) {
    const auto row = CellIndex(y - RowTop, RowPitch, GridRows);
    if (!row) return std::nullopt;
    if (const auto column = CellIndex(x - HexCellLeft, HexCellPitch, GridColumns))
        return TGridHit{*row, *column, true};
    if (const auto column = CellIndex(x - CharCellLeft, CharCellPitch, GridColumns))
        return TGridHit{*row, *column, false};
    return std::nullopt;
}

TInside InsideOf(std::uint32_t low, std::uint32_t high) {
    // Held: address - low within 0..2^31 and high - address within 0..2^31, both wrapping.
    constexpr std::uint32_t half = 0x80000000u;
    if (high - low < half) return {low, high};
    return {high + half, low + half};
}

bool Inside(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    return SignedDifference(low, address) <= 0 && SignedDifference(address, high) <= 0;
}

std::uint32_t StepBack(std::uint32_t address, std::uint32_t distance) {
    return address >= distance ? address - distance : 0;
}

std::uint32_t StepOn(std::uint32_t address, std::uint32_t distance) {
    return distance <= UINT32_MAX - address ? address + distance : UINT32_MAX;
}

std::uint32_t StepBack(std::uint32_t address, std::uint32_t distance, const TInside& inside) {
    return inside.Wraps() ? address - distance : StepBack(address, distance);
}

std::uint32_t StepOn(std::uint32_t address, std::uint32_t distance, const TInside& inside) {
    return inside.Wraps() ? address + distance : StepOn(address, distance);
}

std::uint32_t ClampAddress(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    if (Inside(address, low, high)) return address;
    // The two distances, wrapping, to the ends of what is held; one end is always held, so
    // a second clamp leaves the result where it is.
    const TInside inside = InsideOf(low, high);
    return inside.First - address <= address - inside.Last ? inside.First : inside.Last;
}

std::uint32_t FollowCursor(std::uint32_t top, std::uint32_t current) {
    // Distances read as signed 32-bit differences. Exactly 2^31 apart the signed reading
    // is ambiguous; the top row then moves up onto the cursor rather than losing it.
    const std::uint32_t above = top - current;
    if (above != 0 && above <= 0x80000000u) {
        const std::uint32_t rows = (above + RowBytes - 1) / RowBytes;
        return top - rows * RowBytes;
    }
    const std::uint32_t below = current - top;
    if (below >= ViewBytes) {
        const std::uint32_t rows = (below - ViewBytes) / RowBytes + 1;
        return top + rows * RowBytes;
    }
    return top;
}

int ScrollPosition(std::uint32_t current, std::uint32_t low, std::uint32_t high) {
    const std::int64_t span = SignedDifference(high, low);
    if (span == 0) return 0;
    const std::int64_t position = std::int64_t{SignedDifference(current, low)} * ScrollMax / span;
    if (position < 0) return 0;
    if (position > ScrollMax) return ScrollMax;
    return static_cast<int>(position);
}

std::uint32_t ScrollAddress(int position, std::uint32_t low, std::uint32_t high) {
    const std::int64_t offset = std::int64_t{SignedDifference(high, low)} * position / ScrollMax;
    const std::uint32_t address = low + static_cast<std::uint32_t>(offset);
    return address & ~(RowBytes - 1);
}

bool IsHexKey(char& key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
}

void THexCursor::Home(std::uint32_t low) {
    CurrentAddress = low;
    TopAddress = low;
}

void THexCursor::Place(std::uint32_t low, std::uint32_t high) {
    CurrentAddress = ClampAddress(CurrentAddress, low, high);
    TopAddress = FollowCursor(TopAddress, CurrentAddress);
}

void THexCursor::TypeByte(TAccess& image, std::uint8_t value) const {
    // One action of the image's history, so that undo takes the byte back.
    const std::uint8_t typed[] = {value};
    EditBytes(image, CurrentAddress, typed);
}

TTyping THexCursor::KeyPress(char& key, TAccess& image) {
    const TInside inside = InsideOf(image.LowAddress, image.HighAddress);
    if (key == BackspaceKey) {
        CurrentAddress = StepBack(CurrentAddress, 1, inside);
        PendingDigit = NoPendingDigit;
        return TTyping::Moved;
    }
    if (HexColumn) {
        if (!IsHexKey(key)) return TTyping::Ignored;
        if (PendingDigit == NoPendingDigit) {
            PendingDigit = key;
            return TTyping::Moved;
        }
        TypeByte(image, HexByteValue(std::string{PendingDigit, key}));
    } else {
        TypeByte(image, static_cast<std::uint8_t>(key));
    }
    CurrentAddress = StepOn(CurrentAddress, 1, inside);
    PendingDigit = NoPendingDigit;
    return TTyping::Written;
}

bool THexCursor::KeyDown(int virtualKey, std::uint32_t low, std::uint32_t high) {
    const TInside inside = InsideOf(low, high);
    switch (virtualKey) {
    case VK_PRIOR:
        CurrentAddress = StepBack(CurrentAddress, ViewBytes, inside);
        break;
    case VK_NEXT:
        CurrentAddress = StepOn(CurrentAddress, ViewBytes, inside);
        break;
    case VK_END:
        CurrentAddress = high;
        break;
    case VK_HOME:
        CurrentAddress = low;
        break;
    case VK_LEFT:
        CurrentAddress = StepBack(CurrentAddress, 1, inside);
        break;
    case VK_UP:
        CurrentAddress = StepBack(CurrentAddress, RowBytes, inside);
        break;
    case VK_RIGHT:
        CurrentAddress = StepOn(CurrentAddress, 1, inside);
        break;
    case VK_DOWN:
        CurrentAddress = StepOn(CurrentAddress, RowBytes, inside);
        break;
    default:
        return false;
    }
    return true;
}

bool THexCursor::MouseUp(int x, int y) {
    const auto hit = HitTest(x, y);
    if (!hit) return false;
    CurrentAddress = TopAddress + static_cast<std::uint32_t>(RowBytes * hit->Row + hit->Column);
    PendingDigit = NoPendingDigit;
    HexColumn = hit->HexColumn;
    return true;
}

void THexCursor::Scroll(int position, std::uint32_t low, std::uint32_t high) {
    CurrentAddress = ScrollAddress(position, low, high);
    Scrolled = TScrolled{position, CurrentAddress};
}

int THexCursor::ScrollBarPosition(std::uint32_t low, std::uint32_t high) const {
    // A drawing must not take the bar back a step from where the user put it: the next
    // arrow click would then propose the same position again and move nothing.
    if (Scrolled && Scrolled->Address == CurrentAddress) return Scrolled->Position;
    return ScrollPosition(CurrentAddress, low, high);
}

void THexCursor::Wheel(int notchesDown, std::uint32_t low, std::uint32_t high) {
    constexpr std::uint32_t notchBytes = WheelRows * RowBytes;
    const std::uint32_t magnitude = notchesDown < 0 ? 0u - static_cast<std::uint32_t>(notchesDown)
                                                    : static_cast<std::uint32_t>(notchesDown);
    // So many notches that their bytes would pass 2^32 move as far as 2^32 allows.
    const std::uint32_t distance = notchBytes * std::min(magnitude, UINT32_MAX / notchBytes);
    const TInside inside = InsideOf(low, high);
    // The rows scroll with the cursor, which keeps its place in the grid, until the row the
    // keys would stop at (the end's row shown) is reached; the cursor then goes on alone to
    // the end, as the keys go.
    const bool down = notchesDown > 0;
    const std::uint32_t endTop = FollowCursor(TopAddress, down ? high : low);
    const std::uint32_t room = down ? endTop - TopAddress : TopAddress - endTop;
    const std::uint32_t rows = SignedDifference(room, 0) > 0 ? std::min(room, distance) : 0;
    TopAddress = down ? TopAddress + rows : TopAddress - rows;
    CurrentAddress = down ? StepOn(CurrentAddress, distance, inside)
                          : StepBack(CurrentAddress, distance, inside);
}

} // namespace kelpo::hexgrid
