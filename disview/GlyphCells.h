#pragma once
// Characters of the view's fixed-pitch font drawn once and copied after. Shaping text is
// by far the dearest part of a drawing, and a view shows few distinct characters: hex
// digits, mnemonics and register names in a handful of colours. Each cell is drawn
// through the canvas exactly as a text out would draw that character, so a text put
// together from cells has the same pixels as the text drawn at once. A glyph that
// reaches beyond its box (an accent above a capital) keeps those pixels: the cell holds
// them, and is transparent around them.

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gui/Color.h"

namespace kelpo {

class TCanvas;

class TGlyphCells {
public:
    // The font's face and size in points.
    TGlyphCells(std::string face, int points);

    // Whether the text can be drawn from cells: printable ASCII, whose characters keep
    // their places side by side, or any one character alone. The canvas draws anything
    // else itself.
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
    TCell DrawCell(char character, unsigned style, TColor textColor, TColor background);

    std::string Face;
    int Points;
    bool Measured[2] = {false, false};
    TMetrics Metrics[2];
    std::unordered_map<TKey, TCell, THash> Cells;
};

} // namespace kelpo
