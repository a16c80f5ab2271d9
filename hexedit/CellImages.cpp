/*
 * Caches one image per key of text, length, style and colours, and draws a cell only on its first
 * request. References stay valid because an unordered_map keeps its elements where they are when
 * it grows.
 */
#include "hexedit/CellImages.h"

#include "gui/Canvas.h"

namespace kelpo {

TCellImages::TCellImages(std::string_view face, int points) : Face(face), Points(points) {}

std::size_t TCellImages::THash::operator()(const TKey& key) const {
    // Packs text, length and style into one word and multiplies it by an odd constant to spread
    // its bits before mixing in the colours.
    const std::uint64_t text =
        key.Text | (std::uint64_t{key.Length} << 16) | (std::uint64_t{key.Style} << 24);
    const std::uint64_t colors = key.TextColor | (std::uint64_t{key.Background} << 32);
    return std::hash<std::uint64_t>{}(colors ^ (text * 0x9E3779B97F4A7C15ull));
}

const QImage& TCellImages::Cell(std::string_view text, unsigned style, TColor textColor,
                                TColor background) {
    // At most two bytes are packed. The bytes 0x12 0x34 give 0x1234, and the single byte 0x34
    // gives 0x0034. Length 1 against length 2 keeps that from matching "\0\x34".
    const std::size_t length = text.size() < 2 ? text.size() : 2;
    text = text.substr(0, length);
    std::uint16_t packed = 0;
    for (const char character : text)
        packed = static_cast<std::uint16_t>((packed << 8) | static_cast<unsigned char>(character));
    const TKey key{packed, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(style),
                   textColor, background};
    auto found = Images.find(key);
    if (found == Images.end())
        found = Images.emplace(key, Draw(text, style, textColor, background)).first;
    return found->second;
}

QImage TCellImages::Draw(std::string_view text, unsigned style, TColor textColor,
                         TColor background) const {
    // Font metrics come from a throwaway 1×1 image. The scope ends that canvas before the real
    // cell is drawn.
    QImage measureTarget(1, 1, QImage::Format_RGB32);
    int width = 0;
    int height = 0;
    {
        TCanvas measure(measureTarget);
        measure.SetFontName(Face);
        measure.SetFontSize(Points);
        measure.SetFontStyle(style);
        // Every character of the monospaced font takes a cell as wide as "0", also those
        // the font has no glyph for.
        width = measure.TextWidth("0") * static_cast<int>(text.size());
        height = measure.TextHeight("0");
    }
    // Empty text measures zero wide, so the image is kept at least 1 pixel on each side.
    QImage cell(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    TCanvas canvas(cell);
    canvas.SetFontName(Face);
    canvas.SetFontSize(Points);
    canvas.SetFontStyle(style);
    canvas.SetBrushColor(background);
    canvas.FillRect(0, 0, cell.width(), cell.height());
    canvas.SetFontColor(textColor);
    canvas.TextOut(0, 0, text);
    return cell;
}

} // namespace kelpo
