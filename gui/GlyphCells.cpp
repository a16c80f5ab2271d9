/*
 * Draws text from cached character images. Each distinct character, style slot and colour pair is
 * rendered once through a TCanvas, and later draws only copy the image. Metrics for each slot are
 * measured on first use and shared by Width, Height, Draw and DrawCell. All of them advance by the
 * same AdvanceOf, so they agree on where each character starts.
 */
#include "gui/GlyphCells.h"

#include <algorithm>

#include "gui/Canvas.h"

namespace kelpo {

namespace {

constexpr char FirstPrintable = 0x20;
constexpr char LastPrintable = 0x7E;

// Regular and bold are the only styles the view draws from cells.
int StyleSlot(unsigned style) {
    // Bits other than bold are ignored, so an italic style shares slot 0 with regular text.
    return (style & fsBold) != 0 ? 1 : 0;
}

} // namespace

TGlyphCells::TGlyphCells(std::string face, int points, TGlyphBox box)
    : Face(std::move(face)), Points(points), Box(box) {}

bool TGlyphCells::Covers(std::string_view text) {
    if (text.size() == 1) return true;
    for (const char character : text)
        if (character < FirstPrintable || character > LastPrintable) return false;
    return true;
}

std::size_t TGlyphCells::THash::operator()(const TKey& key) const {
    // The character sits in the low byte with the slot above it, and the colours are packed side
    // by side; the multiply spreads the small first value before mixing.
    const std::uint64_t low =
        static_cast<unsigned char>(key.Character) | (std::uint64_t{key.Style} << 8);
    const std::uint64_t colors = key.TextColor | (std::uint64_t{key.Background} << 32);
    return std::hash<std::uint64_t>{}(colors ^ (low * 0x9E3779B97F4A7C15ull));
}

const TGlyphCells::TMetrics& TGlyphCells::MetricsOf(unsigned style) {
    const int slot = StyleSlot(style);
    TMetrics& metrics = Metrics[slot];
    // Measured once per slot on a throwaway 1×1 image, because only font metrics are needed; all
    // 256 byte values are measured, so any char can index the table.
    if (!Measured[slot]) {
        QImage target(1, 1, QImage::Format_RGB32);
        TCanvas measure(target);
        measure.SetFontName(Face);
        measure.SetFontSize(Points);
        measure.SetFontStyle(slot == 1 ? fsBold : fsRegular);
        for (int code = 0; code < 256; ++code) {
            const char c = static_cast<char>(code);
            metrics.Advance[code] = measure.TextWidth(std::string_view(&c, 1));
        }
        metrics.Height = measure.TextHeight("0");
        Measured[slot] = true;
    }
    return metrics;
}

int TGlyphCells::AdvanceOf(const TMetrics& metrics, char character) const {
    // Pitch ignores the character, so every cell advances by the width of '0'; a tab or a
    // zero-width control character still moves 8 pixels when '0' is 8 wide.
    return metrics.Advance[static_cast<unsigned char>(Box == TGlyphBox::Pitch ? '0' : character)];
}

int TGlyphCells::Width(std::string_view text, unsigned style) {
    const TMetrics& metrics = MetricsOf(style);
    int width = 0;
    for (const char character : text)
        width += AdvanceOf(metrics, character);
    return width;
}

int TGlyphCells::Height(unsigned style) {
    return MetricsOf(style).Height;
}

int TGlyphCells::Draw(TCanvas& canvas, int x, int y, std::string_view text, unsigned style,
                      TColor textColor, TColor background) {
    const std::uint8_t slot = static_cast<std::uint8_t>(StyleSlot(style));
    const TMetrics& metrics = MetricsOf(style);
    const int start = x;
    for (const char character : text) {
        // The key holds the slot rather than the full style, so styles that differ only in
        // non-bold bits share cells.
        const TKey key{character, slot, textColor, background};
        auto found = Cells.find(key);
        if (found == Cells.end())
            found = Cells.emplace(key, DrawCell(character, style, textColor, background)).first;
        const TCell& cell = found->second;
        // A null image, from no ink or a zero-sized Pitch cell, draws nothing, but the pen still
        // advances.
        if (!cell.Image.isNull()) canvas.Draw(x + cell.Left, y + cell.Top, cell.Image);
        x += AdvanceOf(metrics, character);
    }
    return x - start;
}

TGlyphCells::TCell TGlyphCells::DrawCell(char character, unsigned style, TColor textColor,
                                         TColor background) {
    const TMetrics& metrics = MetricsOf(style);
    // Room around the box for ink that reaches out of it.
    const int margin = metrics.Height;
    const int advance = metrics.Advance[static_cast<unsigned char>(character)];
    const int pitch = AdvanceOf(metrics, character);
    // The image is the larger of the real advance and the pitch, plus one line height of margin on
    // each side; with Height 16 and advance 8 it is 40 by 48.
    QImage drawn(std::max({advance, pitch, 0}) + 2 * margin, metrics.Height + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        TCanvas canvas(drawn);
        canvas.SetFontName(Face);
        canvas.SetFontSize(Points);
        canvas.SetFontStyle(StyleSlot(style) == 1 ? fsBold : fsRegular);
        canvas.SetBrushColor(background);
        if (Box == TGlyphBox::Pitch)
            canvas.FillRect(margin, margin, margin + pitch, margin + metrics.Height);
        canvas.SetFontColor(textColor);
        canvas.TextOut(margin, margin, std::string_view(&character, 1));
    }
    TCell cell;
    if (Box == TGlyphBox::Pitch) {
        // The cell is cut from the margin to the pitch box, so ink beyond it is dropped and Left
        // and Top stay 0.
        if (pitch > 0 && metrics.Height > 0)
            cell.Image = drawn.copy(margin, margin, pitch, metrics.Height)
                             .convertToFormat(QImage::Format_RGB32);
        return cell;
    }
    // Crop to what was drawn; a cell with no transparent pixel left is copied plainly.
    int left = drawn.width(), top = drawn.height(), right = -1, bottom = -1;
    bool opaque = true;
    for (int row = 0; row < drawn.height(); ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(drawn.constScanLine(row));
        for (int column = 0; column < drawn.width(); ++column) {
            if (qAlpha(pixels[column]) == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // No pixel with any alpha means nothing was drawn, so the cell stays null.
    if (right < 0) return cell;
    cell.Image = drawn.copy(left, top, right - left + 1, bottom - top + 1);
    for (int row = 0; row < cell.Image.height() && opaque; ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(cell.Image.constScanLine(row));
        for (int column = 0; column < cell.Image.width(); ++column)
            if (qAlpha(pixels[column]) != 255) opaque = false;
    }
    if (opaque) cell.Image = cell.Image.convertToFormat(QImage::Format_RGB32);
    // Offsets from the drawing point can be negative: ink starting at column 14 with a margin of
    // 16 gives Left -2.
    cell.Left = left - margin;
    cell.Top = top - margin;
    return cell;
}

} // namespace kelpo
