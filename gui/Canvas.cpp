/*
 * Wraps a QPainter over a caller's image with pixel-exact fills, opaque text, Bresenham lines and
 * one-pixel frames. Font setters only record face, pixel height and style and mark the font dirty;
 * ApplyFont rebuilds it lazily before text is measured or drawn, so several setters in a row cost
 * one rebuild. The painter is begun only on a non-null image, and each drawing method does nothing
 * while the painter is inactive, though measuring still works. MoveTo and LineTo share the pen
 * position.
 */
#include "gui/Canvas.h"

#include <QFontMetrics>
#include <cstdlib>
#include <mutex>

#include "gui/Controls.h"

namespace kelpo {

namespace {

// Faces the windows name, mapped to metric-compatible faces a Linux machine has.
void InstallFontSubstitutes() {
    // call_once installs the substitutions once per process, even if fonts are first made from
    // several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Ariel"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    });
}

} // namespace

int PointsToPixels(int points) {
    // Rounded like the system's MulDiv(points, 96, 72).
    const long long scaled = static_cast<long long>(points) * 96;
    // Rounds halves away from zero. For 10 points, (960 + 36) / 72 = 13, and -10 points gives -13.
    const long long rounded = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return static_cast<int>(rounded);
}

QFont MakeFontPixels(std::string_view face, int pixelHeight, unsigned style) {
    InstallFontSubstitutes();
    QFont font(Latin1(face));
    // A zero or negative height becomes 1, because Qt takes only a positive pixel size.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setBold((style & fsBold) != 0);
    font.setItalic((style & fsItalic) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    // Crisp pixels, the same on every display and in every test.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    // With kerning off, a text's width is the plain sum of its characters' advances.
    font.setKerning(false);
    return font;
}

QFont MakeFont(std::string_view face, int pointSize, unsigned style) {
    return MakeFontPixels(face, PointsToPixels(pointSize), style);
}

TCanvas::TCanvas(QImage& target) : Target(target) {
    // With a null image the painter stays inactive, so every drawing call becomes a no-op.
    if (!Target.isNull()) Painter.begin(&Target);
}

void TCanvas::SetFontName(std::string_view face) {
    FontFace.assign(face);
    FontDirty = true;
}

void TCanvas::SetFontSize(int points) {
    FontPixels = PointsToPixels(points);
    FontDirty = true;
}

void TCanvas::SetFontStyle(unsigned style) {
    FontStyle = style;
    FontDirty = true;
}

void TCanvas::SetFontColor(TColor color) {
    FontColor = color;
}
void TCanvas::SetBrushColor(TColor color) {
    BrushColor = color;
}
void TCanvas::SetPenColor(TColor color) {
    PenColor = color;
}

void TCanvas::ApplyFont() {
    // Rebuilds only after a setter changed face, size or style. The new font also goes to an
    // active painter so that later drawText calls use it.
    if (!FontDirty) return;
    Font = MakeFontPixels(FontFace, FontPixels, FontStyle);
    FontDirty = false;
    if (Painter.isActive()) Painter.setFont(Font);
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    // Empty or inverted rectangles draw nothing. Passing right-left as the width excludes the
    // right edge, so (0,0,3,2) fills 3x2 pixels.
    if (!Painter.isActive() || right <= left || bottom <= top) return;
    Painter.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    ApplyFont();
    if (!Painter.isActive() || text.empty()) return;
    const QString string = Latin1(text);
    const QFontMetrics metrics(Font, &Target);
    // The background box is exactly the text's advance wide and one line high, from the cell's
    // top. The baseline then goes ascent pixels below y, so y names the cell's top.
    Painter.fillRect(QRect(x, y, metrics.horizontalAdvance(string), metrics.height()),
                     ToQColor(BrushColor));
    Painter.setPen(ToQColor(FontColor));
    Painter.drawText(QPoint(x, y + metrics.ascent()), string);
}

int TCanvas::TextWidth(std::string_view text) {
    ApplyFont();
    return QFontMetrics(Font, &Target).horizontalAdvance(Latin1(text));
}

// The font's line height is returned whatever the text, so an empty string still gives one line.
int TCanvas::TextHeight(std::string_view /*text*/) {
    ApplyFont();
    return QFontMetrics(Font, &Target).height();
}

void TCanvas::MoveTo(int x, int y) {
    PenX = x;
    PenY = y;
}

void TCanvas::LineTo(int x, int y) {
    if (Painter.isActive()) {
        // Bresenham's walk, so which pixels a line covers does not depend on the paint
        // engine; the end point is left for the next line to draw.
        QPolygon points;
        // dy is kept negative, so the error term dx+dy weighs horizontal steps against vertical
        // ones. Each pass moves x, y or both by one.
        const int dx = std::abs(x - PenX);
        const int dy = -std::abs(y - PenY);
        const int stepX = PenX < x ? 1 : -1;
        const int stepY = PenY < y ? 1 : -1;
        int error = dx + dy;
        int px = PenX;
        int py = PenY;
        // The loop stops on reaching (x, y) before adding it, which leaves the end point undrawn.
        // From (0,0) to (3,1) it plots (0,0), (1,0) and (2,1).
        while (px != x || py != y) {
            points << QPoint(px, py);
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                px += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                py += stepY;
            }
        }
        // A zero-length line yields no points and draws nothing, but it still moves the pen.
        if (!points.isEmpty()) {
            // Width 0 is Qt's cosmetic pen, exactly one pixel at any scale.
            Painter.setPen(QPen(ToQColor(PenColor), 0));
            Painter.drawPoints(points);
        }
    }
    MoveTo(x, y);
}

void TCanvas::FrameRectangle(int left, int top, int right, int bottom) {
    if (!Painter.isActive()) return;
    // Corners may come in either order. After swapping, both are inclusive, so the width and
    // height each add one.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const QColor color = ToQColor(PenColor);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // Four one-pixel fills set exact pixels, and the corner pixels are covered twice with the same
    // colour.
    Painter.fillRect(QRect(left, top, width, 1), color);
    Painter.fillRect(QRect(left, bottom, width, 1), color);
    Painter.fillRect(QRect(left, top, 1, height), color);
    Painter.fillRect(QRect(right, top, 1, height), color);
}

void TCanvas::Draw(int x, int y, const QImage& image) {
    if (Painter.isActive()) Painter.drawImage(QPoint(x, y), image);
}

} // namespace kelpo
