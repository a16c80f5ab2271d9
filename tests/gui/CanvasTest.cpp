// Pixels drawn by the canvas: where text lands and what its background covers, which
// pixels lines, rectangles and outlines cover, and the colour conversions.

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include "gui/Canvas.h"

using namespace kelpo;

namespace {

constexpr TColor Paper = 0x00CC8844;

QImage MakePaper(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(Paper));
    return image;
}

TColor PixelAt(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}

// The bounding box of pixels that differ from the paper; empty when none does.
QRect Touched(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) != Paper) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TCanvasTest : public QObject {
    Q_OBJECT
private slots:
    void FontsResolveToMetricCompatibleFaces_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono";
        QTest::newRow("courier new") << "courier new"
                                     << "Liberation Mono";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Ariel") << "Ariel"
                               << "Liberation Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
    }
    void FontsResolveToMetricCompatibleFaces() {
        QFETCH(QString, face);
        QFETCH(QString, family);
        const QFont font = MakeFont(face.toStdString(), 10);
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(QFontInfo(font).family(), family);
    }

    void PointsBecomePixelsAt96Dpi() {
        const std::pair<int, int> cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {0, 0}};
        for (const auto& [points, pixels] : cases)
            QCOMPARE(PointsToPixels(points), pixels);
    }

    void TextSitsByItsCellCornerOnAnOpaqueBackground() {
        QImage image = MakePaper(200, 40);
        int width = 0;
        int height = 0;
        {
            TCanvas canvas(image);
            canvas.SetFontName("Courier New");
            canvas.SetFontSize(10);
            canvas.SetBrushColor(clGray);
            canvas.SetFontColor(clWhite);
            canvas.TextOut(10, 5, "AB");
            width = canvas.TextWidth("AB");
            height = canvas.TextHeight("AB");
            const QFontMetrics metrics(MakeFont("Courier New", 10));
            QCOMPARE(height, metrics.ascent() + metrics.descent());
            QCOMPARE(width, 2 * canvas.TextWidth("A"));
        }
        // Exactly the text's extent changed, all of it gray or white.
        QCOMPARE(Touched(image), QRect(10, 5, width, height));
        int glyphPixels = 0;
        for (int y = 5; y < 5 + height; ++y)
            for (int x = 10; x < 10 + width; ++x) {
                const TColor pixel = PixelAt(image, x, y);
                QVERIFY2(pixel == clGray || pixel == clWhite,
                         qPrintable(QString::number(pixel, 16)));
                glyphPixels += pixel == clWhite;
            }
        QVERIFY(glyphPixels > 10);
    }

    void TextBaselineIsAtTopPlusAscent() {
        // An underscore sits just below the baseline and a capital just above it.
        QImage image = MakePaper(60, 40);
        TCanvas canvas(image);
        canvas.SetFontName("Courier New");
        canvas.SetFontSize(10);
        canvas.SetBrushColor(Paper);
        canvas.SetFontColor(clBlack);
        canvas.TextOut(0, 10, "I");
        const int ascent = QFontMetrics(MakeFont("Courier New", 10)).ascent();
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelAt(image, x, y) == clBlack) lowest = y;
        QCOMPARE(lowest, 10 + ascent - 1);
    }

    void EveryByteIsDrawnAsAGlyph() {
        // Latin-1 bytes above 127 are single characters, not broken UTF-8.
        QImage image = MakePaper(60, 20);
        TCanvas canvas(image);
        canvas.SetFontName("Courier New");
        canvas.SetFontSize(10);
        const std::string bytes = "\xE9\xFF";
        QCOMPARE(canvas.TextWidth(bytes), 2 * canvas.TextWidth("A"));
        canvas.TextOut(0, 0, std::string_view("\0", 1));
        QCOMPARE(canvas.TextWidth(std::string_view("\0A", 2)), 2 * canvas.TextWidth("A"));
    }

    void StylesChangeTheDrawing() {
        auto drawn = [](unsigned style) {
            QImage image = MakePaper(80, 20);
            TCanvas canvas(image);
            canvas.SetFontName("Courier New");
            canvas.SetFontSize(10);
            canvas.SetFontStyle(style);
            canvas.TextOut(0, 0, "Ab");
            return image;
        };
        const QImage regular = drawn(fsRegular);
        QVERIFY(drawn(fsBold) != regular);
        QVERIFY(drawn(fsItalic) != regular);
        QVERIFY(drawn(fsUnderline) != regular);
    }

    void FillRectExcludesRightAndBottom() {
        QImage image = MakePaper(20, 20);
        TCanvas canvas(image);
        canvas.SetBrushColor(clRed);
        canvas.FillRect(2, 3, 7, 9);
        canvas.FillRect(10, 10, 10, 15); // empty: no pixel
        QCOMPARE(Touched(image), QRect(QPoint(2, 3), QPoint(6, 8)));
    }

    void LineExcludesItsEndPoint_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QRect>("box");
        QTest::newRow("right") << QPoint(2, 5) << QPoint(9, 5) << 7
                               << QRect(QPoint(2, 5), QPoint(8, 5));
        QTest::newRow("left") << QPoint(9, 5) << QPoint(2, 5) << 7
                              << QRect(QPoint(3, 5), QPoint(9, 5));
        QTest::newRow("down") << QPoint(4, 1) << QPoint(4, 6) << 5
                              << QRect(QPoint(4, 1), QPoint(4, 5));
        QTest::newRow("diagonal") << QPoint(1, 1) << QPoint(6, 6) << 5
                                  << QRect(QPoint(1, 1), QPoint(5, 5));
        QTest::newRow("point") << QPoint(3, 3) << QPoint(3, 3) << 0 << QRect();
    }
    void LineExcludesItsEndPoint() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, pixels);
        QFETCH(QRect, box);
        QImage image = MakePaper(12, 12);
        {
            TCanvas canvas(image);
            canvas.SetPenColor(clNavy);
            canvas.MoveTo(from.x(), from.y());
            canvas.LineTo(to.x(), to.y());
        }
        QCOMPARE(Touched(image), box);
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                count += PixelAt(image, x, y) == clNavy;
        QCOMPARE(count, pixels);
    }

    void LinesContinueFromTheEndPoint() {
        QImage image = MakePaper(12, 12);
        TCanvas canvas(image);
        canvas.SetPenColor(clBlack);
        canvas.MoveTo(1, 1);
        canvas.LineTo(5, 1);
        canvas.LineTo(5, 4);
        QCOMPARE(PixelAt(image, 5, 1), clBlack);
        QCOMPARE(PixelAt(image, 5, 3), clBlack);
        QCOMPARE(PixelAt(image, 5, 4), Paper);
    }

    void FrameIncludesBothCorners() {
        QImage image = MakePaper(20, 20);
        {
            TCanvas canvas(image);
            canvas.SetPenColor(clBlue);
            canvas.FrameRectangle(3, 4, 10, 12);
        }
        QCOMPARE(Touched(image), QRect(QPoint(3, 4), QPoint(10, 12)));
        for (const QPoint corner : {QPoint(3, 4), QPoint(10, 4), QPoint(3, 12), QPoint(10, 12)})
            QCOMPARE(PixelAt(image, corner.x(), corner.y()), clBlue);
        QCOMPARE(PixelAt(image, 6, 8), Paper); // hollow
    }

    void DrawCopiesAnImage() {
        QImage source(3, 2, QImage::Format_RGB32);
        source.fill(ToQColor(clYellow));
        QImage image = MakePaper(10, 10);
        {
            TCanvas canvas(image);
            canvas.Draw(4, 5, source);
        }
        QCOMPARE(Touched(image), QRect(4, 5, 3, 2));
        QCOMPARE(PixelAt(image, 4, 5), clYellow);
    }

    void ColoursKeepRedInTheLowByte_data() {
        QTest::addColumn<uint>("color");
        QTest::addColumn<QColor>("qcolor");
        QTest::newRow("red") << uint(clRed) << QColor(255, 0, 0);
        QTest::newRow("blue") << uint(clBlue) << QColor(0, 0, 255);
        QTest::newRow("navy") << uint(clNavy) << QColor(0, 0, 128);
        QTest::newRow("yellow") << uint(clYellow) << QColor(255, 255, 0);
        QTest::newRow("mixed") << uint(0x00123456) << QColor(0x56, 0x34, 0x12);
    }
    void ColoursKeepRedInTheLowByte() {
        QFETCH(uint, color);
        QFETCH(QColor, qcolor);
        QCOMPARE(ToQColor(color), qcolor);
        QCOMPARE(uint(FromQColor(qcolor)), color);
    }

    void SystemColoursComeFromThePalette() {
        QCOMPARE(ToQColor(ButtonFaceColor()), QApplication::palette().color(QPalette::Button));
        QCOMPARE(ToQColor(WindowTextColor()), QApplication::palette().color(QPalette::WindowText));
    }
};

QTEST_MAIN(TCanvasTest)
#include "CanvasTest.moc"
