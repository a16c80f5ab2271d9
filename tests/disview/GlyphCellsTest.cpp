// Text put together from glyph cells must have exactly the pixels and widths of the same
// text drawn by the canvas at once.

#include <QApplication>
#include <QTest>
#include <string>

#include "disview/GlyphCells.h"
#include "gui/Canvas.h"

using namespace kelpo;

namespace {

// Builds the 95 characters from space (0x20) to tilde (0x7E); the loop ends when c reaches 0x7F,
// so the char never wraps.
std::string AllPrintable() {
    std::string text;
    for (char c = 0x20; c <= 0x7E; ++c)
        text += c;
    return text;
}

} // namespace

class TGlyphCellsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a text, a font style, a text colour and a background colour. The rows mix the
    // whole printable range with two short lines, an instruction and an address, in regular and
    // bold, over several backgrounds including ButtonFaceColor().
    void CellsDrawWhatTheCanvasDraws_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<TColor>("background");
        const QString all = QString::fromLatin1(AllPrintable());
        const QString line = QStringLiteral("JAL 0x80012340");
        QTest::newRow("all regular black") << all << unsigned{fsRegular} << clBlack << clWhite;
        QTest::newRow("all bold white on grey") << all << unsigned{fsBold} << clWhite << clGray;
        QTest::newRow("all bold red") << all << unsigned{fsBold} << clRed << ButtonFaceColor();
        QTest::newRow("link navy") << line << unsigned{fsRegular} << clNavy << ButtonFaceColor();
        QTest::newRow("link bold navy") << line << unsigned{fsBold} << clNavy << clGray;
        QTest::newRow("address") << QStringLiteral("8000001C ") << unsigned{fsBold} << clBlack
                                 << ButtonFaceColor();
    }

    void CellsDrawWhatTheCanvasDraws() {
        QFETCH(QString, text);
        QFETCH(unsigned, style);
        QFETCH(TColor, color);
        QFETCH(TColor, background);
        // toStdString gives UTF-8, but every row is plain ASCII, so the bytes are the same as
        // Latin-1 here.
        const std::string latin1 = text.toStdString();
        // Covers must accept each row before the drawings are compared; the last test pins down
        // what it accepts.
        QVERIFY(TGlyphCells::Covers(latin1));

        // Both images start all yellow, so a pixel touched by one drawing and not by the other
        // shows up in the final image comparison.
        QImage expected(1200, 40, QImage::Format_RGB32);
        QImage actual(1200, 40, QImage::Format_RGB32);
        expected.fill(Qt::yellow);
        actual.fill(Qt::yellow);
        int expectedWidth = 0;
        int expectedHeight = 0;
        {
            TCanvas canvas(expected);
            canvas.SetFontName("Courier New");
            canvas.SetFontSize(10);
            canvas.SetFontStyle(style);
            canvas.SetFontColor(color);
            canvas.SetBrushColor(background);
            canvas.TextOut(7, 5, latin1);
            expectedWidth = canvas.TextWidth(latin1);
            expectedHeight = canvas.TextHeight(latin1);
        }
        TGlyphCells cells("Courier New", 10);
        int drawnWidth = 0;
        {
            TCanvas canvas(actual);
            // Draw returns the width it advanced, which must equal the canvas's TextWidth for the
            // same text and style.
            drawnWidth = cells.Draw(canvas, 7, 5, latin1, style, color, background);
            // Drawing again from the cells now cached gives the same.
            cells.Draw(canvas, 7, 5, latin1, style, color, background);
        }
        QCOMPARE(drawnWidth, expectedWidth);
        QCOMPARE(cells.Width(latin1, style), expectedWidth);
        QCOMPARE(cells.Height(style), expectedHeight);
        // Without this check, two zero widths would let the width comparisons pass without
        // anything being drawn.
        QVERIFY(expectedWidth > 0);
        QCOMPARE(actual, expected);
    }

    // The character column draws every byte value alone, from its cell.
    void EveryByteAloneDrawsWhatTheCanvasDraws() {
        QImage expected(40, 30, QImage::Format_RGB32);
        QImage actual(40, 30, QImage::Format_RGB32);
        TGlyphCells cells("Courier New", 10);
        // Tries all 256 byte values, including control bytes and those above 0x7E, each over two
        // backgrounds, in regular red only.
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const std::string_view text(&byte, 1);
            for (const TColor background : {clGray, ButtonFaceColor()}) {
                expected.fill(Qt::yellow);
                actual.fill(Qt::yellow);
                int width = 0;
                {
                    TCanvas canvas(expected);
                    canvas.SetFontName("Courier New");
                    canvas.SetFontSize(10);
                    canvas.SetFontColor(clRed);
                    canvas.SetBrushColor(background);
                    canvas.TextOut(10, 5, text);
                    width = canvas.TextWidth(text);
                }
                int drawn = 0;
                {
                    TCanvas canvas(actual);
                    drawn = cells.Draw(canvas, 10, 5, text, fsRegular, clRed, background);
                }
                QCOMPARE(drawn, width);
                // QVERIFY2 is used here so a failure names the byte value in hex.
                QVERIFY2(actual == expected, qPrintable(QString::number(code, 16)));
            }
        }
    }

    // Covers accepts an empty text, any text made only of space to tilde, and any single byte,
    // even a control byte. It refuses longer texts that hold another byte, such as 0x1F after 'A',
    // 0x7F or 0xE9.
    void PrintableAsciiOrOneCharacterIsCovered() {
        QVERIFY(TGlyphCells::Covers(""));
        QVERIFY(TGlyphCells::Covers(" ~"));
        QVERIFY(TGlyphCells::Covers("\x1F"));
        QVERIFY(!TGlyphCells::Covers("A\x1F"));
        QVERIFY(!TGlyphCells::Covers("\x7F "));
        QVERIFY(!TGlyphCells::Covers("caf\xE9"));
    }
};

QTEST_MAIN(TGlyphCellsTest)
#include "GlyphCellsTest.moc"
