// Text put together from glyph cells must have exactly the pixels and widths of the same
// text drawn by the canvas at once; text in pitch cells, those of each character drawn by
// itself into a cell as wide as "0".

#include <QApplication>
#include <QTest>
#include <string>

#include "gui/Canvas.h"
#include "gui/GlyphCells.h"

using namespace kelpo;

namespace {

// Text as a grid of character cells shows it: each character drawn by itself into an
// image one cell wide (as wide as "0"), its background filling the cell and its ink cut
// at the edges, the cells side by side.
void DrawPitchCells(QImage& target, int x, int y, std::string_view text, TColor color,
                    TColor background) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    int width = 0;
    int height = 0;
    {
        TCanvas measure(scratch);
        measure.SetFontName("Courier New");
        measure.SetFontSize(10);
        width = measure.TextWidth("0");
        height = measure.TextHeight("0");
    }
    TCanvas onTarget(target);
    for (const char character : text) {
        QImage cell(width, height, QImage::Format_RGB32);
        {
            TCanvas canvas(cell);
            canvas.SetFontName("Courier New");
            canvas.SetFontSize(10);
            canvas.SetBrushColor(background);
            canvas.FillRect(0, 0, width, height);
            canvas.SetFontColor(color);
            canvas.TextOut(0, 0, std::string_view(&character, 1));
        }
        onTarget.Draw(x, y, cell);
        x += width;
    }
}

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
        const std::string latin1 = text.toStdString();
        QVERIFY(TGlyphCells::Covers(latin1));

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
            drawnWidth = cells.Draw(canvas, 7, 5, latin1, style, color, background);
            // Drawing again from the cells now cached gives the same.
            cells.Draw(canvas, 7, 5, latin1, style, color, background);
        }
        QCOMPARE(drawnWidth, expectedWidth);
        QCOMPARE(cells.Width(latin1, style), expectedWidth);
        QCOMPARE(cells.Height(style), expectedHeight);
        QVERIFY(expectedWidth > 0);
        QCOMPARE(actual, expected);
    }

    // The character column draws every byte value alone, from its cell.
    void EveryByteAloneDrawsWhatTheCanvasDraws() {
        QImage expected(40, 30, QImage::Format_RGB32);
        QImage actual(40, 30, QImage::Format_RGB32);
        TGlyphCells cells("Courier New", 10);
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
                QVERIFY2(actual == expected, qPrintable(QString::number(code, 16)));
            }
        }
    }

    // Every byte value in pitch cells, alone and beside another: a tab as wide as any
    // other character, a control character on its full cell of background, an accented
    // capital cut at the top of its cell. Copied cells give what each cell drawn by
    // itself gives.
    void PitchCellsHoldEachCharacterInItsCell() {
        QImage expected(60, 40, QImage::Format_RGB32);
        QImage actual(60, 40, QImage::Format_RGB32);
        TGlyphCells cells("Courier New", 10, TGlyphBox::Pitch);
        const int pitch = cells.Width("0", fsRegular);
        QVERIFY(pitch > 0);
        for (int code = 0; code < 256; ++code) {
            const char pair[2] = {static_cast<char>(code), 'F'};
            for (const std::string_view text :
                 {std::string_view(pair, 1), std::string_view(pair, 2)}) {
                for (const auto& [color, background] :
                     {std::pair{clRed, ButtonFaceColor()}, std::pair{clWhite, clBlue},
                      std::pair{clBlack, clYellow}}) {
                    expected.fill(Qt::magenta);
                    actual.fill(Qt::magenta);
                    DrawPitchCells(expected, 10, 12, text, color, background);
                    int drawn = 0;
                    {
                        TCanvas canvas(actual);
                        drawn = cells.Draw(canvas, 10, 12, text, fsRegular, color, background);
                    }
                    QCOMPARE(drawn, pitch * static_cast<int>(text.size()));
                    QCOMPARE(cells.Width(text, fsRegular), drawn);
                    QVERIFY2(actual == expected, qPrintable(QString::number(code, 16)));
                }
            }
        }
    }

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
