#pragma once
// Drawing operations on an image, with the semantics the windows are written for:
// text is placed by the top-left corner of its cell on an opaque background of the
// brush colour; rectangles exclude their right and bottom edges unless said otherwise;
// a line excludes its end point. Text is single-byte (Latin-1) as the windows keep it.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>
#include <string_view>

#include "gui/Color.h"

namespace kelpo {

enum TFontStyle : unsigned {
    fsRegular = 0,
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
};

// Points at 96 dots per inch as a character height in pixels, rounded (10 points: 13).
int PointsToPixels(int points);

// A font by face, size and style. Faces the machine lacks fall back to metric-compatible
// ones ("Courier New" to Liberation Mono, "Arial" and "Ariel" to Liberation Sans).
QFont MakeFont(std::string_view face, int pointSize, unsigned style = fsRegular);
// The same with the character height in pixels instead of points.
QFont MakeFontPixels(std::string_view face, int pixelHeight, unsigned style = fsRegular);

class TCanvas {
public:
    // Paints on the image for the canvas's lifetime.
    explicit TCanvas(QImage& target);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Font: face and size (points at 96 dots per inch, as the windows are laid out),
    // style and colour, each set on its own like the windows expect.
    void SetFontName(std::string_view face);
    void SetFontSize(int points);
    void SetFontStyle(unsigned style);
    void SetFontColor(TColor color);
    void SetBrushColor(TColor color);
    void SetPenColor(TColor color);

    // Fills left..right-1, top..bottom-1 with the brush colour.
    void FillRect(int left, int top, int right, int bottom);
    // Text with its cell's top-left corner at (x, y), on an opaque background of the
    // brush colour that covers the text's own extent.
    void TextOut(int x, int y, std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    // A one-pixel line in the pen colour from the current position to (x, y), end
    // point excluded; (x, y) becomes the current position.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // A one-pixel hollow outline in the pen colour through both corners, inclusive.
    void FrameRectangle(int left, int top, int right, int bottom);
    // Copies the image with its top-left corner at (x, y).
    void Draw(int x, int y, const QImage& image);

private:
    void ApplyFont();

    QImage& Target;
    QPainter Painter;
    QFont Font;
    std::string FontFace = "MS Sans Serif";
    int FontPixels = 11;
    unsigned FontStyle = fsRegular;
    bool FontDirty = true;
    TColor FontColor = clBlack;
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    int PenX = 0;
    int PenY = 0;
};

} // namespace kelpo
