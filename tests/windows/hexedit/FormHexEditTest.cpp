#include "windows/hexedit/FormHEd.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/Frontend.h"
#include "base/hextext/HexText.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/ScrollBar.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/GuiRecorders.h"
#include "support/ScrollBarPeek.h"
#include "support/WheelTurns.h"
#include "support/TempFiles.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/disview/FormDisAss.h"

using namespace kelpo;
using namespace kelpo::hexgrid;
using kelpo::testing::ThumbRect;

namespace {

// The bytes 0, 1, 2, ... 255, 0, 1, ... of a raw file of the given length.
std::vector<std::uint8_t> CountingBytes(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// One cell as the view must draw it: the text in the view font on its background, drawn
// by itself into a scratch image.
QImage ExpectedCell(std::string_view text, unsigned style, TColor textColor, TColor background) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    int width = 0;
    int height = 0;
    {
        TCanvas measure(scratch);
        measure.SetFontName("Courier New");
        measure.SetFontSize(10);
        measure.SetFontStyle(style);
        width = measure.TextWidth(text);
        height = measure.TextHeight(text);
    }
    QImage cell(width, height, QImage::Format_RGB32);
    cell.fill(Qt::magenta);
    TCanvas canvas(cell);
    canvas.SetFontName("Courier New");
    canvas.SetFontSize(10);
    canvas.SetFontStyle(style);
    canvas.SetFontColor(textColor);
    canvas.SetBrushColor(background);
    canvas.TextOut(0, 0, text);
    return cell;
}

// Whether the window shows exactly this cell at (x, y).
bool ShowsCell(const QImage& shot, int x, int y, std::string_view text, TColor textColor,
               TColor background, unsigned style = fsRegular) {
    const QImage expected = ExpectedCell(text, style, textColor, background);
    const QImage actual = shot.copy(x, y, expected.width(), expected.height());
    if (actual == expected) return true;
    qWarning("cell at %d, %d is not \"%.*s\" in %06X on %06X", x, y, int(text.size()), text.data(),
             unsigned(textColor), unsigned(background));
    return false;
}

// A caption's designed bounds, wide enough for its whole text in the face standing in for
// the designed one.
QRect Fitted(const QLabel* caption, QRect bounds) {
    bounds.setWidth(
        std::max(bounds.width(), caption->fontMetrics().horizontalAdvance(caption->text())));
    return bounds;
}

TColor PixelAt(const QImage& shot, int x, int y) {
    return FromQColor(shot.pixelColor(x, y));
}

int CountColor(const QImage& image, TColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += PixelAt(image, x, y) == color;
    return count;
}

} // namespace

class FormHexEditTest : public QObject {
    Q_OBJECT

private:
    testing::TTempDir Files;
    std::string ImagePath;
    std::shared_ptr<TAcFile> Image;
    std::shared_ptr<TAcFilePSE> PsxImage;
    std::unique_ptr<TFormHexEdit> Form;
    TColor Face = 0;

    // A raw image of the given length, shown in a new window.
    void Open(std::size_t length) {
        ImagePath = Files.Write("image.bin", CountingBytes(length));
        Image = std::make_shared<TAcFile>();
        Image->LoadFromFile(ImagePath);
        Form = std::make_unique<TFormHexEdit>();
        Form->Image = Image;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Face = ButtonFaceColor();
    }

    // A PS-X EXE with the text segment of the given size at the load address, shown in a
    // new window.
    void OpenPsx(std::uint32_t load, std::uint32_t size) {
        ImagePath = Files.Write("game.exe", testing::MakePsxExe(load, size, CountingBytes(size)));
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(ImagePath);
        QVERIFY(!image->Failed);
        PsxImage = image;
        Form = std::make_unique<TFormHexEdit>();
        Form->Image = image;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }

    // The client area below the menu bar, whose pixels the grid counts.
    QImage Shot() { return Form->Client->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Type(const char* keys) {
        for (const char* key = keys; *key; ++key)
            QTest::keyClicks(Form.get(), QString(QChar(*key)));
    }

    void Key(Qt::Key key) { QTest::keyClick(Form.get(), key); }

    void Click(int x, int y) { QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(x, y)); }

    std::uint32_t Current() const { return Form->Cursor.CurrentAddress; }

    // Answers the address dialog once it shows: reports the text it came with, enters
    // the given text and presses OK or Cancel.
    void AnswerAddressDialog(const QString& text, bool ok, QString* shown = nullptr) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<TFormEnterAddress*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (shown) *shown = dialog->EditAddress->text();
            dialog->EditAddress->setText(text);
            (ok ? dialog->ButtonOK : dialog->ButtonCAncel)->click();
        });
    }

private slots:
    void init() { Face = ButtonFaceColor(); }
    void cleanup() {
        Form.reset();
        Image.reset();
        PsxImage.reset();
    }

    void showingPutsTheCursorOnTheFirstByte() {
        Open(1000);
        QCOMPARE(Current(), 0u);
        QCOMPARE(Form->Cursor.TopAddress, 0u);
        const QImage shot = Shot();
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(0), "00", clWhite, clBlue));
        // The byte 0 has no glyph of its own; its cell's background shows at its corner.
        QCOMPARE(PixelAt(shot, CharCellX(0), RowY(0)), clGray);
        QVERIFY(ShowsCell(shot, HexCellX(1), RowY(0), "01", clBlack, Face));
        QVERIFY(ShowsCell(shot, HexCellX(15), RowY(23), "7F", clBlack, Face));
        QVERIFY(ShowsCell(shot, CharCellX(1), RowY(2), "!", clRed, Face));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(0), "00000000", clBlack, clGray, fsBold));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(1), "00000010", clBlack, Face, fsBold));
        QVERIFY(ShowsCell(shot, HexCellX(0), HeaderTop, "0", clBlack, clGray, fsBold));
        QVERIFY(ShowsCell(shot, CharCellX(0), HeaderTop, "0", clBlack, clGray, fsBold));
        QVERIFY(ShowsCell(shot, HexCellX(15), HeaderTop, "F", clBlack, Face, fsBold));
        QVERIFY(ShowsCell(shot, CharCellX(10), HeaderTop, "A", clBlack, Face, fsBold));
        QCOMPARE(Form->LabelCurrent->text(), QStringLiteral("00000000"));
        QCOMPARE(Form->LabelCurrentHex->text(), QStringLiteral("$00"));
        QCOMPARE(Form->LabelCurrentDec->text(), QStringLiteral("0"));
        QCOMPARE(Form->ScrollBar1->Position(), 0);
        QVERIFY(!Form->ButtonSave->isVisible());
        QVERIFY(Form->ButtonGoto->isVisible());
        QCOMPARE(Form->windowTitle(), QStringLiteral("Hex Edit"));
    }

    void controlsHaveTheirCaptionsAndPlaces() {
        TFormHexEdit form;
        struct TPlace {
            QWidget* Control;
            QWidget* Parent;
            QRect Bounds;
        };
        const TPlace places[] = {
            {form.GroupBox1, form.Client, {6, 4, 355, 61}},
            {form.ButtonGoto, form.GroupBox1, {8, 16, 97, 33}},
            {form.ButtonSave, form.GroupBox1, {128, 16, 97, 33}},
            {form.ButtonReRead, form.GroupBox1, {248, 16, 89, 33}},
            {form.GroupBox2, form.Client, {358, 4, 99, 61}},
            {form.Label1, form.GroupBox2, Fitted(form.Label1, {8, 16, 78, 13})},
            {form.LabelCurrent, form.GroupBox2, {8, 32, 72, 18}},
            {form.GroupBox3, form.Client, {454, 4, 112, 61}},
            {form.Label2, form.GroupBox3, Fitted(form.Label2, {8, 16, 97, 13})},
            {form.LabelCurrentHex, form.GroupBox3, {8, 32, 27, 18}},
            {form.LabelCurrentDec, form.GroupBox3, {48, 32, 27, 18}},
            {form.LabelCurrentAsc, form.GroupBox3, {88, 32, 9, 18}},
            {form.ScrollBar1, form.Client, {400, 72, 17, 409}},
        };
        for (const auto& place : places) {
            QCOMPARE(place.Control->parentWidget(), place.Parent);
            QCOMPARE(place.Control->geometry(), place.Bounds);
        }
        QCOMPARE(form.ButtonGoto->text(), QStringLiteral("Enter Address"));
        QCOMPARE(form.ButtonSave->text(), QStringLiteral("Save Changes"));
        QCOMPARE(form.ButtonReRead->text(), QStringLiteral("Read Again"));
        QCOMPARE(form.Label1->text(), QStringLiteral("Current Address:"));
        QCOMPARE(form.Label2->text(), QStringLiteral("Current Value:"));
        QCOMPARE(FromQColor(form.Label1->palette().color(QPalette::WindowText)), clRed);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("00000000"));
        QCOMPARE(form.LabelCurrentHex->text(), QStringLiteral("$00"));
        QCOMPARE(form.LabelCurrentDec->text(), QStringLiteral("000"));
        QCOMPARE(form.LabelCurrentAsc->text(), QStringLiteral("A"));
        QVERIFY(form.LabelCurrent->font().italic());
        QCOMPARE(form.LabelCurrent->font().pixelSize(), 15);
        QCOMPARE(form.ScrollBar1->minimum(), 0);
        QCOMPARE(form.ScrollBar1->maximum(), 100);
        QCOMPARE(form.ScrollBar1->singleStep(), 1);
        QCOMPARE(form.ScrollBar1->pageStep(), 1);
        QCOMPARE(form.ButtonGoto->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form.ScrollBar1->focusPolicy(), Qt::NoFocus);
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 1000);
        QVERIFY(form.isWindow());
        QCOMPARE(form.pos(), QPoint(409, 224));
        // The menu bar on top, the designed client area below it: the window grew by the
        // bar's height.
        QCOMPARE(form.Client->parentWidget(), static_cast<QWidget*>(&form));
        QCOMPARE(form.size(), QSize(579, 490 + form.menuBar()->sizeHint().height()));
        QCOMPARE(form.Cursor.CurrentAddress, 0u);
        QCOMPARE(form.Cursor.PendingDigit, NoPendingDigit);
        QVERIFY(form.Cursor.HexColumn);
        QVERIFY(!form.ReadFailed);
    }

    void characterColoursFollowTheByteValue() {
        Open(1000);
        // 31 black, 32 (a blank) red, 128 red, 129 black; the cursor moved off them.
        Form->Cursor.TopAddress = 0x100;
        Form->Cursor.CurrentAddress = 0x100 + 40;
        Form->FormPaint();
        QCOMPARE(Form->Cursor.TopAddress, 0x100u);
        const QImage shot = Shot();
        const std::uint32_t top = Form->Cursor.TopAddress;
        const auto cellOf = [&](std::uint32_t address) {
            const int index = static_cast<int>(address - top);
            return QPoint(CharCellX(index % 16), RowY(index / 16));
        };
        struct TCase {
            std::uint32_t Address;
            char Character;
            TColor Color;
        };
        const TCase cases[] = {{0x100 + 31, '\x1F', clBlack},  {0x100 + 32, ' ', clRed},
                               {0x100 + 65, 'A', clRed},       {0x100 + 128, '\x80', clRed},
                               {0x100 + 129, '\x81', clBlack}, {0x100 + 255, '\xFF', clBlack}};
        for (const auto& c : cases) {
            const QPoint cell = cellOf(c.Address);
            // The background shows in the cell's top-left pixel whatever the glyph.
            QCOMPARE(PixelAt(shot, cell.x(), cell.y()), Face);
            // Every character but the blank leaves ink in its colour, and none in the other.
            const QImage ink = shot.copy(cell.x(), cell.y(), CharCellPitch, RowPitch);
            const TColor other = c.Color == clRed ? clBlack : clRed;
            QCOMPARE(CountColor(ink, c.Color) > 0, c.Character != ' ');
            QCOMPARE(CountColor(ink, other), 0);
            if (c.Character == 'A' || c.Character == '\xFF')
                QVERIFY(ShowsCell(shot, cell.x(), cell.y(), {&c.Character, 1}, c.Color, Face));
        }
        QCOMPARE(Form->LabelCurrentDec->text(), QStringLiteral("40"));
        QCOMPARE(Form->LabelCurrentHex->text(), QStringLiteral("$28"));
        QCOMPARE(Form->LabelCurrentAsc->text(), QStringLiteral("("));
    }

    void twoHexDigitsOverwriteAByteAndMoveOn() {
        Open(1000);
        Type("a");
        QCOMPARE(Form->Cursor.PendingDigit, 'A');
        QCOMPARE(Image->ReadByte(0), 0);
        QImage shot = Shot();
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(0), "A?", clWhite, clRed));
        QCOMPARE(PixelAt(shot, CharCellX(0), RowY(0)), clGray);
        QCOMPARE(Form->LabelCurrentHex->text(), QStringLiteral("$00"));

        Type("5");
        QCOMPARE(Image->ReadByte(0), 0xA5);
        QVERIFY(Image->IsModified(0));
        QCOMPARE(Current(), 1u);
        QCOMPARE(Form->Cursor.PendingDigit, NoPendingDigit);
        shot = Shot();
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(0), "A5", clBlack, clYellow));
        QCOMPARE(PixelAt(shot, CharCellX(0), RowY(0)), clYellow);
        QVERIFY(ShowsCell(shot, HexCellX(1), RowY(0), "01", clWhite, clBlue));
        QCOMPARE(Form->LabelCurrent->text(), QStringLiteral("00000001"));

        // Back on the modified byte the cursor colours win over yellow.
        Key(Qt::Key_Left);
        shot = Shot();
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(0), "A5", clWhite, clBlue));
        QCOMPARE(PixelAt(shot, CharCellX(0), RowY(0)), clGray);
        QCOMPARE(Form->LabelCurrentDec->text(), QStringLiteral("165"));

        // Nothing reaches the file.
        std::ifstream file(ImagePath, std::ios::binary);
        QCOMPARE(file.get(), 0);
    }

    void nonDigitsAreIgnoredInTheHexColumnButTypedInTheCharacterColumn() {
        Open(1000);
        Type("g");
        QCOMPARE(Current(), 0u);
        QCOMPARE(Form->Cursor.PendingDigit, NoPendingDigit);
        QVERIFY(!Image->IsModified(0));

        Click(CharCellX(2) + 3, RowY(0) + 3);
        QVERIFY(!Form->Cursor.HexColumn);
        QCOMPARE(Current(), 2u);
        QImage shot = Shot();
        QVERIFY(ShowsCell(shot, HexCellX(2), RowY(0), "02", clBlack, clGray));
        QCOMPARE(PixelAt(shot, CharCellX(2), RowY(0)), clBlue);
        QVERIFY(ShowsCell(shot, HexCellX(0), HeaderTop, "0", clBlack, Face, fsBold));
        QVERIFY(ShowsCell(shot, HexCellX(2), HeaderTop, "2", clBlack, clGray, fsBold));

        Type("g");
        QCOMPARE(Image->ReadByte(2), 0x67);
        QCOMPARE(Current(), 3u);
        shot = Shot();
        QVERIFY(ShowsCell(shot, CharCellX(2), RowY(0), "g", clRed, clYellow));
        QVERIFY(ShowsCell(shot, HexCellX(2), RowY(0), "67", clBlack, clYellow));
        QTest::keyClick(Form.get(), Qt::Key_Return);
        QCOMPARE(Image->ReadByte(3), 13);
        // Tab is typed too rather than moving the focus; a key with Alt types nothing.
        QTest::keyClick(Form.get(), Qt::Key_Tab);
        QCOMPARE(Image->ReadByte(4), 9);
        QCOMPARE(Current(), 5u);
        QTest::keyClick(Form.get(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(Current(), 5u);
        QVERIFY(!Image->IsModified(5));
    }

    void aPendingDigitCompletesTheByteWhereTheCursorMoved() {
        Open(1000);
        Type("3");
        Key(Qt::Key_Right);
        QCOMPARE(Form->Cursor.PendingDigit, '3');
        QVERIFY(ShowsCell(Shot(), HexCellX(1), RowY(0), "3?", clWhite, clRed));
        Type("7");
        QCOMPARE(Image->ReadByte(0), 0);
        QVERIFY(!Image->IsModified(0));
        QCOMPARE(Image->ReadByte(1), 0x37);
        QCOMPARE(Current(), 2u);
    }

    void backspaceDropsThePendingDigitAndStepsBack() {
        Open(1000);
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Type("7");
        Key(Qt::Key_Backspace);
        QCOMPARE(Current(), 1u);
        QCOMPARE(Form->Cursor.PendingDigit, NoPendingDigit);
        QCOMPARE(Image->ReadByte(1), 1);
        QVERIFY(!Image->IsModified(1));
        QVERIFY(!Image->IsModified(2));
    }

    void movesBeforeTheFirstByteStayOnIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pending");
        QTest::newRow("Left") << int(Qt::Key_Left) << false;
        QTest::newRow("Up") << int(Qt::Key_Up) << false;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false;
        QTest::newRow("Backspace, digit pending") << int(Qt::Key_Backspace) << true;
        QTest::newRow("Home") << int(Qt::Key_Home) << false;
    }
    void movesBeforeTheFirstByteStayOnIt() {
        QFETCH(int, key);
        QFETCH(bool, pending);
        Open(1000);
        if (pending) Type("c");
        Key(static_cast<Qt::Key>(key));
        QCOMPARE(Current(), 0u);
        QCOMPARE(Form->Cursor.TopAddress, 0u);
        QVERIFY(ShowsCell(Shot(), HexCellX(0), RowY(0), "00", clWhite, clBlue));
        QVERIFY(!Image->IsModified(0));
    }

    void movesPastTheLastByteEndOnIt() {
        Open(1000); // HighAddress is 1000
        Key(Qt::Key_End);
        QCOMPARE(Current(), 1000u);
        Key(Qt::Key_Up);
        QCOMPARE(Current(), 984u);
        Key(Qt::Key_PageDown);
        QCOMPARE(Current(), 1000u);
        // On the bottom row: 1000 lies in the row at 992.
        QCOMPARE(Form->Cursor.TopAddress, 992u - 368u);
        QVERIFY(ShowsCell(Shot(), HexCellX(8), RowY(23), "00", clWhite, clBlue));
        QVERIFY(ShowsCell(Shot(), HexCellX(9), RowY(23), "--", clBlack, Face));
        Key(Qt::Key_Down);
        Key(Qt::Key_Right);
        QCOMPARE(Current(), 1000u);
        Key(Qt::Key_Home);
        QCOMPARE(Current(), 0u);
        QCOMPARE(Form->Cursor.TopAddress, 0u);
    }

    void typingOverTheLastByteOverwritesItAgain() {
        Open(1000);
        Key(Qt::Key_End);
        Type("12");
        QCOMPARE(Image->ReadByte(1000), 0x12);
        QCOMPARE(Current(), 1000u);
        Type("34");
        QCOMPARE(Image->ReadByte(1000), 0x34);
        QCOMPARE(Current(), 1000u);
        QVERIFY(!Image->IsModified(1001));
        QVERIFY(ShowsCell(Shot(), HexCellX(8), RowY(23), "34", clWhite, clBlue));
    }

    void clicksSelectByTheirHitAreas_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("address"); // -1: nothing selected
        QTest::addColumn<bool>("hexColumn");
        QTest::newRow("10 px left of the first cell") << 70 << RowY(3) + 5 << 48 << true;
        QTest::newRow("19 px left") << 61 << RowY(3) << 48 << true;
        QTest::newRow("20 px left") << 60 << RowY(3) << -1 << true;
        QTest::newRow("last hex pixel") << 399 << RowY(0) << 15 << true;
        QTest::newRow("header's lower part, y 79") << HexCellX(4) << 79 << 4 << true;
        QTest::newRow("y 93") << HexCellX(4) << 93 << 4 << true;
        QTest::newRow("y 78") << HexCellX(4) << 78 << -1 << true;
        QTest::newRow("y 75") << HexCellX(4) << 75 << -1 << true;
        QTest::newRow("bottom row, y 477") << HexCellX(2) << 477 << 16 * 23 + 2 << true;
        QTest::newRow("y 478") << HexCellX(2) << 478 << -1 << true;
        QTest::newRow("8 px left of a character") << 414 << RowY(1) << 16 << false;
        QTest::newRow("9 px left") << 413 << RowY(1) << -1 << true;
        QTest::newRow("last character pixel") << 565 << RowY(1) << 31 << false;
        QTest::newRow("past it") << 566 << RowY(1) << -1 << true;
    }
    void clicksSelectByTheirHitAreas() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, address);
        QFETCH(bool, hexColumn);
        Open(1000);
        Key(Qt::Key_Right);
        Type("9");
        Click(x, y);
        if (address < 0) {
            QCOMPARE(Current(), 1u);
            QCOMPARE(Form->Cursor.PendingDigit, '9');
        } else {
            QCOMPARE(Current(), std::uint32_t(address));
            QCOMPARE(Form->Cursor.PendingDigit, NoPendingDigit);
        }
        QCOMPARE(Form->Cursor.HexColumn, hexColumn);
    }

    void aClickPastTheImageEndsOnTheLastByte() {
        Open(100); // rows past 100 show "--"
        Click(HexCellX(5), RowY(20));
        QCOMPARE(Current(), 100u);
    }

    void scrollPositionsAreHundredthsOfTheImage() {
        Open(1000);
        Form->ScrollBar1->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(Current(), 992u);
        QCOMPARE(Form->ScrollBar1->Position(), 100);
        QCOMPARE(Form->Cursor.TopAddress, 992u - 368u);
        Form->ScrollBar1->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(Current(), 0u);
        QCOMPARE(Form->ScrollBar1->Position(), 0);
        // A dragged thumb: the cursor goes to 370 rounded down to 368, and the bar keeps
        // the position given, not the 36 that 368 would draw.
        Form->ScrollBar1->setSliderPosition(37);
        QCOMPARE(Current(), 368u);
        QCOMPARE(Form->ScrollBar1->Position(), 37);
        // An arrow of the bar: 38 stands for 380, rounded down to 368 again; 39 for 384.
        Form->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Current(), 368u);
        QCOMPARE(Form->ScrollBar1->Position(), 38);
        Form->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Current(), 384u);
        QCOMPARE(Form->ScrollBar1->Position(), 39);
        // Keys move the thumb with the cursor.
        Key(Qt::Key_End);
        QCOMPARE(Form->ScrollBar1->Position(), 100);
    }

    // A PS-X EXE of 1.5 MB: one step of the bar is 15,000 bytes, which the cursor rounds
    // down to a row, so the drawing's own thumb position is a step below the one proposed.
    // However the bar is let go, the cursor stays where the last scroll notice put it, and
    // the bar keeps that notice's position.
    void releasingTheScrollBarKeepsTheLastScrollPosition() {
        OpenPsx(0x80010000u, 1'500'000);
        TScrollBar* bar = Form->ScrollBar1;
        const std::uint32_t low = PsxImage->LowAddress;
        const std::uint32_t high = PsxImage->HighAddress;
        // The address before a release, once the paints that the window system asks for
        // (a label changed) have come, as they come before a user's hand lets go.
        const auto settled = [&] {
            QTest::qWait(80);
            return Current();
        };
        const auto expectKept = [&](std::uint32_t before, const char* where) {
            QVERIFY2(Current() == before, where);
            QVERIFY2(ScrollAddress(bar->Position(), low, high) == before, where);
        };

        // The lower arrow pressed once, then held until it repeats.
        const QPoint lowerArrow(8, bar->height() - 8);
        QTest::mousePress(bar, Qt::LeftButton, {}, lowerArrow);
        std::uint32_t before = settled();
        QCOMPARE(before, ScrollAddress(1, low, high));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, lowerArrow);
        expectKept(before, "arrow released");
        QCOMPARE(bar->Position(), 1);

        QTest::mousePress(bar, Qt::LeftButton, {}, lowerArrow);
        QTest::qWait(700);
        before = settled();
        QVERIFY(before > ScrollAddress(2, low, high));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, lowerArrow);
        expectKept(before, "arrow held and released");

        // The trough below the thumb.
        Key(Qt::Key_Home);
        const QPoint trough(8, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, trough);
        before = settled();
        QCOMPARE(before, ScrollAddress(1, low, high));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, trough);
        expectKept(before, "trough released");

        // The thumb dragged down and let go where it stopped.
        Key(Qt::Key_Home);
        const QPoint thumb = ThumbRect(*bar).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(bar, thumb + QPoint(0, 60));
        // Let go at an odd position: an even one stands for a whole row, which the drawing
        // does not round.
        QPoint to = thumb + QPoint(0, 120);
        QTest::mouseMove(bar, to);
        while (bar->sliderPosition() % 2 == 0 && to.y() < bar->height())
            QTest::mouseMove(bar, to += QPoint(0, 1));
        const int dragged = bar->sliderPosition();
        QCOMPARE(dragged % 2, 1);
        QVERIFY(ScrollPosition(ScrollAddress(dragged, low, high), low, high) < dragged);
        before = settled();
        QCOMPARE(before, ScrollAddress(dragged, low, high));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        expectKept(before, "thumb released");
        QCOMPARE(bar->Position(), dragged);
        QCOMPARE(Current(), ScrollAddress(dragged, low, high));
    }

    // Clicks of a user, one after another: each arrow or trough click is one step of the
    // bar, however many come in a row, also as fast as a double click.
    void everyClickOfTheScrollBarMovesOneStep() {
        OpenPsx(0x80010000u, 1'500'000);
        TScrollBar* bar = Form->ScrollBar1;
        const std::uint32_t low = PsxImage->LowAddress;
        const std::uint32_t high = PsxImage->HighAddress;
        const QPoint lowerArrow(8, bar->height() - 8);
        const QPoint upperArrow(8, 8);
        int expected = 0;
        const auto click = [&](QPoint at, int step, int pause) {
            QTest::mousePress(bar, Qt::LeftButton, {}, at);
            QTest::qWait(pause);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
            QTest::qWait(pause);
            expected += step;
            QCOMPARE(bar->Position(), expected);
            QCOMPARE(Current(), ScrollAddress(expected, low, high));
        };
        for (const int pause : {40, 0}) {
            for (int i = 0; i < 3; ++i)
                click(lowerArrow, 1, pause);
            // The trough below the thumb, then above it, and the upper arrow.
            for (int i = 0; i < 3; ++i)
                click(QPoint(8, bar->height() - 30), 1, pause);
            for (int i = 0; i < 2; ++i)
                click(QPoint(8, ThumbRect(*bar).top() - 4), -1, pause);
            for (int i = 0; i < 2; ++i)
                click(upperArrow, -1, pause);
        }
        QCOMPARE(expected, 4);
    }

    // Real wheel events over the grid: three rows a notch whatever the keys held, a
    // touchpad's pixels adding up to notches, through the clamp and the scroll bar.
    void theWheelMovesThreeRowsANotch() {
        Open(1000);
        const testing::TWheelTurn turns[] = {
            {{0, -120}, {}, Qt::NoModifier, 48},
            {{0, -240}, {}, Qt::ShiftModifier, 144},
            {{-120, 0}, {}, Qt::AltModifier, 192}, // X11's wheel with Alt held
            {{0, 120}, {}, Qt::ControlModifier, 144},
            {{0, 0}, {0, -30}, Qt::NoModifier, 144}, // pixels: 48 a notch
            {{0, 0}, {0, -30}, Qt::NoModifier, 192},
            {{0, -120 * 40}, {}, Qt::NoModifier, 1000}, // past the end: the last byte
            {{0, 120 * 40}, {}, Qt::NoModifier, 0},
            {{0, 120}, {}, Qt::NoModifier, 0},
        };
        const QPoint at(HexCellX(4), RowY(5));
        for (const testing::TWheelTurn& turn : turns) {
            testing::SendWheelTurn(*Form, at, turn);
            QCOMPARE(Current(), turn.Expected);
            QCOMPARE(Form->ScrollBar1->Position(), ScrollPosition(turn.Expected, 0, 1000));
            QCOMPARE(Form->LabelCurrent->text(), QString::fromLatin1(HexText8(turn.Expected)));
        }
        QVERIFY(ShowsCell(Shot(), HexCellX(0), RowY(0), "00", clWhite, clBlue));
    }

    // Rolled down from the top, the rows move at once and the cursor with them: it stays
    // on the cell it was clicked in, also as the rows stop at the end and the cursor goes on.
    void theWheelScrollsTheRowsWithTheCursorInItsCell() {
        Open(10000);
        Click(HexCellX(4), RowY(5));
        const QPoint at(HexCellX(8), RowY(8));
        const auto turn = [&](int notchesDown) {
            QWheelEvent wheel(at, Form->mapToGlobal(at), {}, {0, -120 * notchesDown}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Form.get(), &wheel);
        };
        for (int notch = 1; notch <= 3; ++notch) {
            turn(1);
            QCOMPARE(Form->Cursor.TopAddress, 48u * static_cast<std::uint32_t>(notch));
            QCOMPARE(Current(), Form->Cursor.TopAddress + 5 * 16 + 4);
            const THexDigits byte(Current() & 0xFF, 2);
            QVERIFY(ShowsCell(Shot(), HexCellX(4), RowY(5), byte, clWhite, clBlue));
            QVERIFY(ShowsCell(Shot(), AddressLeft, RowY(0), THexDigits(Form->Cursor.TopAddress, 8),
                              clBlack, Face, fsBold));
        }
        turn(-3);
        QCOMPARE(Form->Cursor.TopAddress, 0u);
        QCOMPARE(Current(), 5u * 16 + 4);
        // To the end: the rows stop with the last byte on the last row, the cursor on it.
        turn(300);
        QCOMPARE(Form->Cursor.TopAddress, 10000u - 23 * 16);
        QCOMPARE(Current(), 10000u);
        QCOMPARE(Form->ScrollBar1->Position(), 100);
    }

    void theAddressDialogAcceptsTheImageRangeOnly() {
        Open(1000);
        testing::TMessageRecorder messages;
        QString shown;
        AnswerAddressDialog(QStringLiteral("000003e8"), true, &shown);
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("00000000"));
        QCOMPARE(Current(), 1000u);
        QVERIFY(messages.Messages.empty());

        AnswerAddressDialog(QStringLiteral("3E9"), true, &shown);
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("000003E8"));
        QCOMPARE(Current(), 1000u);
        QCOMPARE(messages.Messages, std::vector<std::string>{"Out Of Range."});

        AnswerAddressDialog(QStringLiteral("10"), false);
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        QCOMPARE(Current(), 1000u);
        QCOMPARE(messages.Messages.size(), std::size_t(1));
    }

    void aDoubleClickAsksForAnAddressFromTheClickedByte() {
        Open(1000);
        Type("5");
        QString shown;
        AnswerAddressDialog(QStringLiteral("20"), true, &shown);
        // The first click's release selects the byte; the second press comes as a double
        // click, and its release is lost to the dialog that the double click opened.
        const QPoint cell(HexCellX(3) + 2, RowY(2) + 2);
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, cell);
        QTest::mouseDClick(Form->Client, Qt::LeftButton, {}, cell);
        QCOMPARE(shown, QStringLiteral("00000023"));
        QCOMPARE(Current(), 0x20u);
        QCOMPARE(Form->Cursor.PendingDigit, NoPendingDigit);

        // A right double click only selects.
        AnswerAddressDialog(QStringLiteral("40"), true, &shown);
        QTest::mouseClick(Form->Client, Qt::RightButton, {}, cell);
        QTest::mouseDClick(Form->Client, Qt::RightButton, {}, cell);
        QTest::mouseRelease(Form->Client, Qt::RightButton, {}, cell);
        QCOMPARE(Current(), 0x23u);
        QApplication::processEvents(); // the unused answer runs and finds no dialog
    }

    void aSmallImageShowsEmptyCellsPastItsEnd() {
        Open(100); // addresses 0 to 100
        const QImage shot = Shot();
        // HighAddress is 100, one past the file's last byte; it reads 0.
        QVERIFY(ShowsCell(shot, HexCellX(3), RowY(6), "63", clBlack, Face));
        QVERIFY(ShowsCell(shot, HexCellX(4), RowY(6), "00", clBlack, Face));
        QVERIFY(ShowsCell(shot, HexCellX(5), RowY(6), "--", clBlack, Face));
        QVERIFY(ShowsCell(shot, CharCellX(5), RowY(6), " ", clBlack, Face));
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(23), "--", clBlack, Face));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(23), "00000170", clBlack, Face, fsBold));
        QCOMPARE(Form->Cursor.TopAddress, 0u);
    }

    void aPsxImageCountsFromItsLoadAddress() {
        const std::string path =
            Files.Write("game.exe", testing::MakePsxExe(0x80010000u, 0x800, CountingBytes(0x800)));
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(path);
        QVERIFY(!image->Failed);
        Form = std::make_unique<TFormHexEdit>();
        Form->Image = image;
        Form->show();
        QCOMPARE(Current(), image->LowAddress);
        const QImage shot = Shot();
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(0), "80010000", clBlack, clGray, fsBold));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(23), "80010170", clBlack, Face, fsBold));
        QCOMPARE(Form->LabelCurrent->text(), QStringLiteral("80010000"));
    }

    // A PS-X EXE loaded at FFFFF000 with 8 KB of text runs on past FFFFFFFF to 1000. What
    // the view shows, where the cursor stands and what typing writes agree with the image,
    // and so with the disassembly window.
    void aRangeThatRunsPastTheEndOfTheAddressSpaceIsShownAndEdited() {
        OpenPsx(0xFFFFF000u, 0x2000);
        QCOMPARE(PsxImage->HighAddress, 0x1000u);
        QCOMPARE(Current(), 0xFFFFF000u);
        QImage shot = Shot();
        // Bytes 0, 1, 2 ... from the load address; the cursor on the first.
        QVERIFY(ShowsCell(shot, HexCellX(0), RowY(0), "00", clWhite, clBlue));
        QVERIFY(ShowsCell(shot, HexCellX(1), RowY(0), "01", clBlack, Face));
        QVERIFY(ShowsCell(shot, HexCellX(15), RowY(23), "7F", clBlack, Face));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(0), "FFFFF000", clBlack, clGray, fsBold));

        // Across the end of the address space and back, with the row addresses following.
        Key(Qt::Key_End);
        QCOMPARE(Current(), 0x1000u);
        for (int i = 0; i < 0x100; ++i)
            Key(Qt::Key_Up);
        QCOMPARE(Current(), 0x0u);
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Key(Qt::Key_Up);
        QCOMPARE(Current(), 0xFFFFFFF2u);
        QCOMPARE(Form->Cursor.TopAddress, 0xFFFFFFF0u);
        Key(Qt::Key_Down);
        QCOMPARE(Current(), 0x2u);
        Key(Qt::Key_Up);
        shot = Shot();
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(0), "FFFFFFF0", clBlack, clGray, fsBold));
        QVERIFY(ShowsCell(shot, AddressLeft, RowY(1), "00000000", clBlack, Face, fsBold));
        QVERIFY(ShowsCell(shot, HexCellX(2), RowY(0), "F2", clWhite, clBlue));

        // Typing writes where the cursor is drawn, and the cursor goes on past FFFFFFFF.
        Type("c3");
        QCOMPARE(PsxImage->ReadByte(0xFFFFFFF2u), 0xC3);
        Key(Qt::Key_End);
        Key(Qt::Key_Left);
        Type("5a");
        QCOMPARE(PsxImage->ReadByte(0xFFFu), 0x5A);
        QCOMPARE(Current(), 0x1000u);
        TFormDis disassembly(nullptr);
        disassembly.Image = PsxImage;
        disassembly.show();
        QVERIFY(QTest::qWaitForWindowExposed(&disassembly));
        QCOMPARE(disassembly.Image->ReadByte(0xFFFFFFF2u), 0xC3);

        // Both windows take any address the view shows, and refuse one past its end.
        testing::TMessageRecorder messages;
        AnswerAddressDialog(QStringLiteral("00000010"), true);
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        QCOMPARE(Current(), 0x10u);
        AnswerAddressDialog(QStringLiteral("FFFFF800"), true);
        QTest::mouseClick(disassembly.ButtonGoto, Qt::LeftButton);
        QCOMPARE(disassembly.View.CurrentAddress, 0xFFFFF800u);
        QVERIFY(messages.Messages.empty());
        AnswerAddressDialog(QStringLiteral("00001001"), true);
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        AnswerAddressDialog(QStringLiteral("FFFFEFFF"), true);
        QTest::mouseClick(disassembly.ButtonGoto, Qt::LeftButton);
        QCOMPARE(messages.Messages, std::vector<std::string>(2, "Out Of Range."));
        QCOMPARE(Current(), 0x10u);
        QCOMPARE(disassembly.View.CurrentAddress, 0xFFFFF800u);
    }

    void readAgainRestoresTheFileButKeepsTheCursor() {
        Open(1000);
        Key(Qt::Key_Down);
        Type("ff");
        QCOMPARE(Image->ReadByte(16), 0xFF);
        QTest::mouseClick(Form->ButtonReRead, Qt::LeftButton);
        QCOMPARE(Image->ReadByte(16), 16);
        QCOMPARE(Current(), 17u);
        // Still marked modified: the flags are never cleared.
        QVERIFY(ShowsCell(Shot(), HexCellX(0), RowY(1), "10", clBlack, clYellow));
    }

    void readAgainOfAVanishedFileReportsTheError() {
        Open(1000);
        std::vector<std::string> reports;
        {
            kelpo::testing::TReportRecorder recorder;
            std::filesystem::remove(ImagePath);
            QTest::mouseClick(Form->ButtonReRead, Qt::LeftButton);
            reports = recorder.Reports;
        }
        QCOMPARE(reports.size(), std::size_t(1));
        QVERIFY(!Form->ReadFailed);
        QVERIFY(Form->isVisible());
    }

    void aWindowWhoseImageFailsClosesWithinASecond() {
        Open(1000);
        testing::TMessageRecorder messages;
        // The file grows past the limit; reading it again fails.
        Files.Write("image.bin", std::vector<std::uint8_t>(MaxFileSize + 1));
        QTest::mouseClick(Form->ButtonReRead, Qt::LeftButton);
        QCOMPARE(messages.Messages, std::vector<std::string>{"File Too Large."});
        QVERIFY(Form->ReadFailed);
        QTRY_VERIFY_WITH_TIMEOUT(!Form->isVisible(), 1500);
    }

    void anEditShowsInADisassemblyWindowAtItsNextDrawing() {
        Open(1000);
        TFormDis disassembly(nullptr);
        disassembly.Image = Image;
        disassembly.show();
        QVERIFY(QTest::qWaitForWindowExposed(&disassembly));
        disassembly.FormPaint();
        const QImage before = disassembly.ViewBitmap().copy();

        Type("3c");
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Type("24");
        QCOMPARE(Image->ReadByte(0), 0x3C);
        QCOMPARE(Image->ReadByte(3), 0x24);
        disassembly.FormPaint();
        const QImage edited = disassembly.ViewBitmap().copy();
        QVERIFY(edited != before);

        // Typing the old bytes back brings back the old drawing: what changed was the bytes.
        Key(Qt::Key_Home);
        Type("00");
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Type("03");
        disassembly.FormPaint();
        QCOMPARE(disassembly.ViewBitmap(), before);
    }

    void hexEditOpensOneMoreWindowPerClick() {
        testing::TTempDir folder;
        testing::TMessageRecorder messages;
        TFormFrontEnd front;
        front.show();
        folder.Write("small.bin", CountingBytes(50));
        front.DirectoryListBox1->SetDirectory(QString::fromStdString(folder.Path().string()));
        QVERIFY(front.FileListBox1->SelectFile(QStringLiteral("small.bin")));
        QTest::mouseClick(front.ButtonHexEdit, Qt::LeftButton);
        QVERIFY(front.findChildren<TFormHexEdit*>().isEmpty());

        QTest::mouseClick(front.ButtonLoadFileBin, Qt::LeftButton);
        QTest::mouseClick(front.ButtonHexEdit, Qt::LeftButton);
        QTest::mouseClick(front.ButtonHexEdit, Qt::LeftButton);
        const auto windows = front.findChildren<TFormHexEdit*>();
        QCOMPARE(windows.size(), 2);
        for (TFormHexEdit* window : windows) {
            QVERIFY(window->isVisible());
            QVERIFY(window->isWindow());
            QCOMPARE(window->Image, front.Image());
            QVERIFY(!window->ReadFailed);
        }
        QVERIFY(messages.Messages.empty());
        // The main window stays usable: an edit in one window is in the other's image.
        QTest::keyClicks(windows[0], QStringLiteral("ee"));
        QCOMPARE(windows[1]->Image->ReadByte(0), 0xEE);

        // A new load replaces the main window's image; the open windows keep the old one.
        folder.Write("other.bin", std::vector<std::uint8_t>(20, 0x11));
        front.DirectoryListBox1->SetDirectory(QString::fromStdString(folder.Path().string()));
        QVERIFY(front.FileListBox1->SelectFile(QStringLiteral("other.bin")));
        QTest::mouseClick(front.ButtonLoadFileBin, Qt::LeftButton);
        QVERIFY(windows[0]->Image != front.Image());
        QCOMPARE(front.Image()->ReadByte(0), 0x11);
        QTest::keyClicks(windows[1], QStringLiteral("77"));
        QCOMPARE(windows[0]->Image->ReadByte(0), 0x77);
        QCOMPARE(front.Image()->ReadByte(0), 0x11);
    }

    // One Read Again failed while the file was being rewritten; a later one succeeded.
    // The image is sound again: a hex editor opened over it now works, for both kinds,
    // and the edits made before stay marked.
    void aReadAgainThatSucceedsAfterAFailureLetsHexEditorsOpenAgain() {
        testing::TTempDir folder;
        testing::TMessageRecorder messages;
        TFormFrontEnd front;
        front.show();
        const std::vector<std::uint8_t> good = testing::MakePsxExe(0x80010000u, 0x100, {});
        for (QPushButton* load : {front.ButtonLoadFileBin, front.ButtonLoadFilePSE}) {
            messages.Messages.clear();
            const std::string path = folder.Write("game.exe", good);
            front.DirectoryListBox1->SetDirectory(QString::fromStdString(folder.Path().string()));
            QVERIFY(front.FileListBox1->SelectFile(QStringLiteral("game.exe")));
            QTest::mouseClick(load, Qt::LeftButton);
            QTest::mouseClick(front.ButtonDisAss, Qt::LeftButton);
            TFormDis* disassembly = front.findChildren<TFormDis*>().back();
            front.Image()->WriteByte(front.Image()->LowAddress + 1, 0x5A);

            testing::TTempDir::Overwrite(path, std::vector<std::uint8_t>(MaxFileSize + 1));
            QTest::mouseClick(disassembly->ButtonReRead, Qt::LeftButton);
            // Read Again names the file, as the main window's loads do.
            const std::vector<std::string> tooLarge{"File Too Large.\n" + path};
            QCOMPARE(messages.Messages, tooLarge);
            testing::TTempDir::Overwrite(path, good);
            QTest::mouseClick(disassembly->ButtonReRead, Qt::LeftButton);

            QTest::mouseClick(front.ButtonHexEdit, Qt::LeftButton);
            QCOMPARE(messages.Messages, tooLarge);
            TFormHexEdit* hex = front.findChildren<TFormHexEdit*>().back();
            QVERIFY(!hex->ReadFailed);
            QTest::qWait(1200); // a tick of its timer
            QVERIFY(hex->isVisible());
            QVERIFY(hex->Image->IsModified(hex->Image->LowAddress + 1));
            QTest::keyClicks(hex, QStringLiteral("ab"));
            QCOMPARE(hex->Image->ReadByte(hex->Image->LowAddress), 0xAB);
        }
    }

    void aFailedImageShowsFailedToReadAndItsWindowCloses() {
        testing::TTempDir folder;
        testing::TMessageRecorder messages;
        TFormFrontEnd front;
        front.show();
        folder.Write("big.bin", std::vector<std::uint8_t>(MaxFileSize + 1));
        front.DirectoryListBox1->SetDirectory(QString::fromStdString(folder.Path().string()));
        QVERIFY(front.FileListBox1->SelectFile(QStringLiteral("big.bin")));
        QTest::mouseClick(front.ButtonLoadFileBin, Qt::LeftButton);
        const std::string tooLarge = "File Too Large.\n" + (folder.Path() / "big.bin").string();
        QCOMPARE(messages.Messages, std::vector<std::string>{tooLarge});

        QTest::mouseClick(front.ButtonHexEdit, Qt::LeftButton);
        QCOMPARE(messages.Messages, (std::vector<std::string>{tooLarge, "Failed To Read"}));
        const auto windows = front.findChildren<TFormHexEdit*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows[0]->ReadFailed);
        QTRY_VERIFY_WITH_TIMEOUT(!windows[0]->isVisible(), 1500);
        QCOMPARE(messages.Messages.size(), std::size_t(2));
    }
};

QTEST_MAIN(FormHexEditTest)
#include "FormHexEditTest.moc"
