#pragma once
// Characters of a view's fixed-pitch font drawn once and copied after. Shaping text is
// by far the dearest part of a drawing, and a view shows few distinct characters: hex
// digits, mnemonics and register names in a handful of colours. Each cell is drawn
// through the canvas exactly as a text out would draw that character.

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gui/Color.h"

namespace kelpo {

class TCanvas;

// How far a character's cell reaches.
enum class TGlyphBox {
    // The character's own width, and any ink beyond its box (an accent above a capital),
    // the cell transparent around it: text put together from cells has the same pixels
    // as the text drawn at once.
    Ink,
    // One character cell as wide as "0", whatever width the font gives the character
    // (none for control characters, more for a tab): the background fills the whole cell
    // and ink is cut at its edges, as each cell of a grid drawn by itself shows it.
    Pitch,
};

class TGlyphCells {
public:
    // The font's face and size in points.
    TGlyphCells(std::string face, int points, TGlyphBox box = TGlyphBox::Ink);

    // Whether text of Ink cells can be drawn from them: printable ASCII, whose characters
    // keep their places side by side, or any one character alone. The canvas draws
    // anything else itself. Pitch cells draw any text.
    static bool Covers(std::string_view text);

    // Draws the text with the top-left corner of its first cell at (x, y), on an opaque
    // background, as TCanvas::TextOut would; returns the text's width.
    int Draw(TCanvas& canvas, int x, int y, std::string_view text, unsigned style, TColor textColor,
             TColor background);
    int Width(std::string_view text, unsigned style);
    int Height(unsigned style);

private:
    struct TKey {
        char Character;
        std::uint8_t Style;
        TColor TextColor;
        TColor Background;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& key) const;
    };
    struct TMetrics {
        int Advance[256] = {};
        int Height = 0;
    };

    // The character's box and ink, cropped, and where its top-left corner lies from the
    // point the character is drawn at.
    struct TCell {
        QImage Image;
        int Left = 0;
        int Top = 0;
    };

    const TMetrics& MetricsOf(unsigned style);
    int AdvanceOf(const TMetrics& metrics, char character) const;
    TCell DrawCell(char character, unsigned style, TColor textColor, TColor background);

    std::string Face;
    int Points;
    TGlyphBox Box;
    bool Measured[2] = {false, false};
    TMetrics Metrics[2];
    std::unordered_map<TKey, TCell, THash> Cells;
};

} // namespace kelpo
