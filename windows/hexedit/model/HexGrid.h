#pragma once
// The hex editor's grid and editing rules, apart from any window: where the cells lie,
// which cell a click hits, how the top row follows the cursor, how the scroll bar maps
// to addresses, and what typing and the cursor keys do to the cursor and the image.

#include <cstdint>
#include <optional>

#include "base/keys/KeyCodes.h"
#include "image/kinds/Access.h"

// Its own namespace: the disassembly window has arithmetic of the same names.
namespace kelpo::hexgrid {

inline constexpr int GridRows = 24;
inline constexpr int GridColumns = 16;
inline constexpr std::uint32_t RowBytes = 16;
inline constexpr std::uint32_t ViewBytes = 384;

// Layout of the grid in window client pixels; rows are 16 pixels apart whatever the font.
inline constexpr int AddressLeft = 10;
inline constexpr int HeaderTop = 75;
inline constexpr int RowTop = 94;
inline constexpr int RowPitch = 16;
inline constexpr int HexCellLeft = 80;
inline constexpr int HexCellPitch = 20;
inline constexpr int CharCellLeft = 422;
inline constexpr int CharCellPitch = 9;

inline constexpr int RowY(int row) {
    return RowTop + RowPitch * row;
}
inline constexpr int HexCellX(int column) {
    return HexCellLeft + HexCellPitch * column;
}
inline constexpr int CharCellX(int column) {
    return CharCellLeft + CharCellPitch * column;
}

// The scroll bar's range: positions are hundredths of the image.
inline constexpr int ScrollMax = 100;

inline constexpr char NoPendingDigit = '.';

// Rows a notch of the mouse wheel moves the cursor.
inline constexpr std::uint32_t WheelRows = 3;

// A cell hit by a click: its row and column on screen and which column of cells.
struct TGridHit {
    int Row;
    int Column;
    bool HexColumn;
};

// The cell under (x, y). The quotients truncate toward zero, so a few pixels left of
// and above the first cells still count as column 0 and row 0.
std::optional<TGridHit> HitTest(int x, int y);

// The addresses that the image's range test (TAccess::OutOfRange: signed differences from
// LowAddress and HighAddress) holds, as the run from First up to Last; it passes FFFFFFFF
// to 0 where Last is below First. For a range of fewer than 2^31 addresses that is low..high
// (an image loaded at FFFFF000 runs on past 0); for a longer one the signed differences turn
// round and hold only the middle of it, from high + 2^31 to low + 2^31. Where high = low the
// test also holds the one address low + 2^31, which lies apart from the run.
struct TInside {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    bool Wraps() const { return Last < First; }
};
TInside InsideOf(std::uint32_t low, std::uint32_t high);

// Whether the image's range test holds the address: !TAccess::OutOfRange, by the same sums.
bool Inside(std::uint32_t address, std::uint32_t low, std::uint32_t high);

// Steps that stop at the ends of the address space instead of wrapping, so that the
// clamp of the drawing brings them to the nearer end of the image.
std::uint32_t StepBack(std::uint32_t address, std::uint32_t distance);
std::uint32_t StepOn(std::uint32_t address, std::uint32_t distance);
// The steps over an image: over one whose addresses run on past FFFFFFFF there is no end
// of the address space to stop at, and they wrap modulo 2^32 as every address sum does.
std::uint32_t StepBack(std::uint32_t address, std::uint32_t distance, const TInside& inside);
std::uint32_t StepOn(std::uint32_t address, std::uint32_t distance, const TInside& inside);

// The address brought into the image: kept where the image's range test holds it, else
// moved to the nearer end of the addresses it holds (to First at equal distances). For a
// range that does not wrap and spans fewer than 2^31 addresses this is the clamp by
// unsigned comparisons, for every address that lies within 2^31 of the whole range.
std::uint32_t ClampAddress(std::uint32_t address, std::uint32_t low, std::uint32_t high);

// The top row moved by whole rows, only as far as needed to show the current address.
std::uint32_t FollowCursor(std::uint32_t top, std::uint32_t current);

// The scroll bar position for the current address, within 0..ScrollMax; 0 for an image
// of one byte.
int ScrollPosition(std::uint32_t current, std::uint32_t low, std::uint32_t high);

// The address that a scroll bar position stands for, rounded down to a multiple of 16.
std::uint32_t ScrollAddress(int position, std::uint32_t low, std::uint32_t high);

// Upper-cases a to z in place and tells whether the key is a hexadecimal digit.
bool IsHexKey(char& key);

inline constexpr char BackspaceKey = 8;

// What one typed character did.
enum class TTyping {
    Ignored, // nothing changed; no redraw
    Moved,   // the cursor or the pending digit changed
    Written, // a byte was written; the image may report Failed
};

// The cursor of one hex editor window and the rules that move it and type under it.
// Moves are not bounded here: Place, run by every drawing, brings the cursor back into
// the image.
class THexCursor {
public:
    std::uint32_t CurrentAddress = 0;
    std::uint32_t TopAddress = 0;
    char PendingDigit = NoPendingDigit;
    bool HexColumn = true;

    // Cursor and top row on the first byte.
    void Home(std::uint32_t low);
    // The clamp, then the top row follows the cursor.
    void Place(std::uint32_t low, std::uint32_t high);

    // A typed character; a hexadecimal digit is upper-cased in place.
    TTyping KeyPress(char& key, TAccess& image);
    // A key going down; false for keys that do nothing.
    bool KeyDown(int virtualKey, std::uint32_t low, std::uint32_t high);
    // A click; false when it hit no cell.
    bool MouseUp(int x, int y);
    // A scroll bar position chosen by the user: the cursor goes to the address it stands
    // for, and the bar keeps that position for as long as the cursor stays there (the
    // cursor's own position may be a step below, its address rounded down to a row).
    void Scroll(int position, std::uint32_t low, std::uint32_t high);
    // Where the scroll bar stands for the cursor.
    int ScrollBarPosition(std::uint32_t low, std::uint32_t high) const;
    // Whole notches of the wheel, counted down the view: the rows scroll by WheelRows a
    // notch and the cursor with them, keeping its place in the grid, until the rows reach
    // where the keys would stop; the cursor then goes on alone, stepped as the keys step.
    void Wheel(int notchesDown, std::uint32_t low, std::uint32_t high);

private:
    // The position the user scrolled to and the address it put the cursor on.
    struct TScrolled {
        int Position = 0;
        std::uint32_t Address = 0;
    };
    std::optional<TScrolled> Scrolled;

    // Writes the byte under the cursor as one user action.
    void TypeByte(TAccess& image, std::uint8_t value) const;
};

} // namespace kelpo::hexgrid
