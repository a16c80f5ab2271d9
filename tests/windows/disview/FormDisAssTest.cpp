// The disassembly window on real widgets, offscreen: layout, what it draws, keys,
// scroll bar, links and resizing.

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "DisFixture.h"
#include "support/WheelTurns.h"
#include "base/hextext/HexText.h"
#include "gui/Application.h"
#include "gui/PaintSurface.h"
#include "support/GuiRecorders.h"
#include "support/ScrollBarPeek.h"
#include "windows/disview/model/DisNavigation.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

constexpr int CurrentLineTop = 180;                          // line 12 of 25
constexpr std::uint32_t JalAddress = ImageLow;               // current line right after showing
constexpr std::uint32_t JalTarget = ImageLow + 0x20;         // line 20, y = 300
constexpr std::uint32_t FarJalAddress = ImageLow + 0x08;     // line 14
constexpr std::uint32_t FarJalTarget = 0x80030000;           // beyond HighAddress
constexpr std::uint32_t CharactersAddress = ImageLow + 0x10; // line 16, y = 240

std::map<std::uint32_t, std::uint32_t> SampleWords() {
    return {{JalAddress, JalTo(JalTarget)},
            {FarJalAddress, JalTo(FarJalTarget)},
            // Bytes 41 42 1E 1F at A..A+3: drawn 1F, 1E, B, A.
            {CharactersAddress, 0x1F1E4241}};
}

int LineY(std::uint32_t address, std::uint32_t current) {
    return CurrentLineTop + static_cast<int>(address - current) / 4 * LineHeight;
}

// The recorded link of the line at the address.
const THotSpot* LinkOf(const TFormDis& form, std::uint32_t lineAddress) {
    for (std::int32_t i = 0; i < form.View.HotSpotCount; ++i)
        if (form.View.HotSpots[static_cast<std::size_t>(i)].LineAddress == lineAddress)
            return &form.View.HotSpots[static_cast<std::size_t>(i)];
    return nullptr;
}

QPoint LinkPoint(const THotSpot& link) {
    return TDisWindow::InClient((link.Bounds.Left + link.Bounds.Right) / 2,
                                (link.Bounds.Top + link.Bounds.Bottom) / 2);
}

} // namespace

class TFormDisAssTest : public QObject {
    Q_OBJECT
private slots:
    void DesignLayout() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Disassembler"));
        QCOMPARE(form.Client->size(), QSize(553, 416));
        QCOMPARE(form.Shape1->geometry(), QRect(0, 56, 536, 360));
        QCOMPARE(form.ViewBitmap().size(), QSize(536, 360));
        QCOMPARE(form.ScrollBar1->geometry(), QRect(536, 56, 17, 360));
        QCOMPARE(form.ScrollBar1->minimum(), 0);
        QCOMPARE(form.ScrollBar1->maximum(), 5000);
        QCOMPARE(form.ScrollBar1->Position(), 0);
        QCOMPARE(form.GroupBox3->geometry(), QRect(446, -4, 115, 61));
        QCOMPARE(form.ButtonGoto->text(), QStringLiteral("Enter Address"));
        QCOMPARE(form.ButtonSymbolTable->text(), QStringLiteral("Symbol Table..."));
        QCOMPARE(form.ButtonReRead->text(), QStringLiteral("Read Again"));
        QCOMPARE(form.ButtonGoto->geometry(), QRect(8, 16, 97, 33));
        QCOMPARE(form.Label1->text(), QStringLiteral("Current Address:"));
        QCOMPARE(form.Label2->text(), QStringLiteral("Alignment Offset"));
        QCOMPARE(form.File1->title(), QStringLiteral("&File"));
        QCOMPARE(form.SaveAssembly1->text(), QStringLiteral("Save Assem&bly"));

        QCOMPARE(form.View.CurrentAddress, ImageLow);
        QCOMPARE(form.View.LineCount, 25);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("80000000"));
        QCOMPARE(form.LabelAlignmentOffset->text(), QStringLiteral("0"));
        QVERIFY(!form.View.Hover);
    }

    void DrawsTheCurrentBarCharactersAndLinks() {
        TDisWindow window(SampleWords());
        TFormDis& form = *window.Form;
        const TColor face = ButtonFaceColor();

        // The grey bar of the current line spans x 5..499 and y 180..194; lines above
        // the image stay empty.
        QCOMPARE(window.Pixel(5, CurrentLineTop), clGray);
        QCOMPARE(window.Pixel(499, CurrentLineTop + 14), clGray);
        QCOMPARE(window.Pixel(4, CurrentLineTop), face);
        QCOMPARE(window.Pixel(500, CurrentLineTop), face);
        QCOMPARE(window.Pixel(5, CurrentLineTop - 1), face);
        QCOMPARE(window.Pixel(5, CurrentLineTop + 15), face);
        QCOMPARE(window.Count(face, 0, 0, 536, CurrentLineTop), 536 * CurrentLineTop);
        // The current line's address is white on the bar; the next line's is black.
        QVERIFY(window.Count(clWhite, 75, CurrentLineTop, 140, CurrentLineTop + 15) > 20);
        QVERIFY(window.Count(clBlack, 75, CurrentLineTop + 15, 140, CurrentLineTop + 30) > 20);

        // Character column of 41 42 1E 1F: 1F red, 1E black, then B and A red.
        const int y = LineY(CharactersAddress, form.View.CurrentAddress);
        const int cell = 8; // Courier New 10 pt
        QVERIFY(window.Count(clRed, 220, y, 220 + cell, y + 15) > 0);
        QCOMPARE(window.Count(clRed, 220 + cell, y, 220 + 2 * cell, y + 15), 0);
        QVERIFY(window.Count(clBlack, 220 + cell, y, 220 + 2 * cell, y + 15) > 0);
        QVERIFY(window.Count(clRed, 220 + 2 * cell, y, 220 + 4 * cell, y + 15) > 20);

        // The links: navy and underlined two pixels above their bottom, box recorded.
        // 1F1E4241 is a branch (BGTZ) with a link of its own.
        QCOMPARE(form.View.HotSpotCount, 3);
        const THotSpot* link = LinkOf(form, JalAddress);
        QVERIFY(link);
        QCOMPARE(link->TargetAddress, JalTarget);
        QCOMPARE(link->Bounds.Top, CurrentLineTop);
        QCOMPARE(link->Bounds.Left, 270 + 4 * cell);                 // after "JAL "
        QCOMPARE(link->Bounds.Right - link->Bounds.Left, 10 * cell); // "0x80000020"
        const int underline = link->Bounds.Bottom - 2;
        QCOMPARE(
            window.Count(clNavy, link->Bounds.Left, underline, link->Bounds.Right, underline + 1),
            link->Bounds.Right - link->Bounds.Left);
        QCOMPARE(window.Pixel(link->Bounds.Right, underline), clGray); // end point excluded
        const int regularInk = window.Count(clNavy, link->Bounds.Left, link->Bounds.Top,
                                            link->Bounds.Right, underline);
        QVERIFY(regularInk > 30);

        const THotSpot* far = LinkOf(form, FarJalAddress);
        QVERIFY(far);
        const int farInk = window.Count(clNavy, far->Bounds.Left, far->Bounds.Top,
                                        far->Bounds.Right, far->Bounds.Bottom - 2);

        // The target line's address and word are black until the pointer rests on the link.
        const int targetY = LineY(JalTarget, form.View.CurrentAddress);
        QCOMPARE(window.Count(clRed, 75, targetY, 215, targetY + 15), 0);
        QTest::mouseMove(form.Client, LinkPoint(*link));
        QVERIFY(form.View.Hover);
        QCOMPARE(form.View.Hover->LineAddress, JalAddress);
        QCOMPARE(form.View.Hover->TargetAddress, JalTarget);
        QVERIFY(window.Count(clRed, 75, targetY, 140, targetY + 15) > 20);  // address
        QVERIFY(window.Count(clRed, 145, targetY, 215, targetY + 15) > 20); // word
        QCOMPARE(window.Count(clBlack, 75, targetY, 215, targetY + 15), 0);
        const THotSpot* boldLink = LinkOf(form, JalAddress);
        QVERIFY(boldLink);
        QVERIFY(window.Count(clNavy, boldLink->Bounds.Left, boldLink->Bounds.Top,
                             boldLink->Bounds.Right,
                             boldLink->Bounds.Bottom - 2) > regularInk + 10);
        // The other link stays regular.
        const THotSpot* farLink = LinkOf(form, FarJalAddress);
        QVERIFY(farLink);
        QCOMPARE(window.Count(clNavy, farLink->Bounds.Left, farLink->Bounds.Top,
                              farLink->Bounds.Right, farLink->Bounds.Bottom - 2),
                 farInk);

        // Leaving the link draws everything plain again.
        QTest::mouseMove(form.Client, TDisWindow::InClient(100, 10));
        QVERIFY(!form.View.Hover);
        QCOMPARE(window.Count(clRed, 75, targetY, 215, targetY + 15), 0);
    }

    // The pointer goes from a link straight out of the window, with no move inside it
    // after the link: the hover ends all the same.
    void HoverEndsWhenThePointerLeavesTheWindow() {
        TDisWindow window(SampleWords());
        TFormDis& form = *window.Form;
        const THotSpot link = *LinkOf(form, JalAddress);
        const int targetY = LineY(JalTarget, form.View.CurrentAddress);
        QTest::mouseMove(form.Client, LinkPoint(link));
        QVERIFY(form.View.Hover);
        QVERIFY(window.Count(clRed, 75, targetY, 215, targetY + 15) > 40);
        const QPoint outside(-40, LinkPoint(link).y());
        QVERIFY(!form.rect().contains(form.Client->mapTo(&form, outside)));
        QTest::mouseMove(form.Client, outside);
        QCOMPARE(window.Count(clRed, 75, targetY, 215, targetY + 15), 0);
        QVERIFY(!form.View.Hover);
    }

    // "No link under the pointer" is no address: the link of the line at address 0 is drawn
    // as regular as the same text a word later until the pointer rests on it.
    void LinkAtAddressZeroIsBoldOnlyWhileHovered() {
        TDisWindow window({{0, JalTo(0x40)}, {4, JalTo(0x40)}}, 0, 0x100);
        TFormDis& form = *window.Form;
        QVERIFY(!form.View.Hover);
        auto ink = [&](std::uint32_t line) {
            const THotSpot& link = *LinkOf(form, line);
            return window.Count(clNavy, link.Bounds.Left, link.Bounds.Top, link.Bounds.Right,
                                link.Bounds.Bottom - 2);
        };
        QVERIFY(LinkOf(form, 0) && LinkOf(form, 4));
        QVERIFY(ink(4) > 30);
        QCOMPARE(ink(0), ink(4));
        QTest::mouseMove(form.Client, LinkPoint(*LinkOf(form, 0)));
        QVERIFY(form.View.Hover);
        QCOMPARE(form.View.Hover->LineAddress, 0u);
        QCOMPARE(form.View.Hover->TargetAddress, 0x40u);
        QVERIFY(ink(0) > ink(4) + 10);
        QTest::mouseMove(form.Client, TDisWindow::InClient(100, 10));
        QVERIFY(!form.View.Hover);
        QCOMPARE(ink(0), ink(4));
    }

    void KeysMoveWithTheirMultipliers() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        QWidget* keys = form.Client;
        struct TStep {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            std::uint32_t Expected;
        };
        const TStep steps[] = {
            {Qt::Key_Down, Qt::ControlModifier, ImageLow + 128},
            {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, ImageLow + 128 + 512},
            {Qt::Key_Down, Qt::ShiftModifier, ImageLow + 128 + 512 + 16},
            {Qt::Key_Up, Qt::NoModifier, ImageLow + 128 + 512 + 12},
            {Qt::Key_PageDown, Qt::NoModifier, ImageLow + 652 + 48},
            {Qt::Key_PageUp, Qt::NoModifier, ImageLow + 652},
            {Qt::Key_PageDown, Qt::AltModifier, ImageLow + 652 + 6144},
            {Qt::Key_Home, Qt::NoModifier, ImageLow},
            {Qt::Key_Up, Qt::NoModifier, ImageLow},          // clamped
            {Qt::Key_PageUp, Qt::ControlModifier, ImageLow}, // clamped
            {Qt::Key_End, Qt::NoModifier, ImageHigh},
            {Qt::Key_Down, Qt::NoModifier, ImageHigh}, // clamped
            {Qt::Key_PageDown, Qt::AltModifier, ImageHigh},
            // One byte with Ctrl as without; Alt+Left is Back now, not a step.
            {Qt::Key_Left, Qt::ControlModifier, ImageHigh - 1},
            {Qt::Key_Down, Qt::NoModifier, ImageHigh - 1}, // 0x80021FFF + 4 is above: back
            {Qt::Key_A, Qt::NoModifier, ImageHigh - 1},    // not a key of the window
            // End keeps the alignment offset: the last line at it, not HighAddress itself.
            {Qt::Key_Home, Qt::NoModifier, ImageLow},
            {Qt::Key_Right, Qt::NoModifier, ImageLow + 1},
            {Qt::Key_End, Qt::NoModifier, ImageHigh - 3},
            {Qt::Key_Down, Qt::NoModifier, ImageHigh - 3}, // clamped
        };
        for (const TStep& step : steps) {
            QTest::keyClick(keys, step.Key, step.Modifiers);
            QCOMPARE(form.View.CurrentAddress, step.Expected);
            QCOMPARE(form.LabelCurrent->text(), QString::fromLatin1(HexText8(step.Expected)));
            QCOMPARE(form.ScrollBar1->Position(),
                     ScrollPositionFor(step.Expected, ImageLow, ImageHigh));
        }
    }

    // Real wheel events at a point of the view: three words a notch, times the keys'
    // multiplier, through the clamp and the scroll bar as the keys go. A touchpad's small
    // angles and pixels add up to notches; X11 hands the wheel with Alt held over as a
    // horizontal one.
    void WheelMovesThreeWordsANotchWithTheKeysMultipliers() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        const TWheelTurn turns[] = {
            {{0, -120}, {}, Qt::NoModifier, ImageLow + 12},
            {{0, -120}, {}, Qt::ShiftModifier, ImageLow + 12 + 48},
            {{0, -240}, {}, Qt::ControlModifier, ImageLow + 60 + 768},
            {{-120, 0}, {}, Qt::AltModifier, ImageLow + 828 + 1536},
            {{0, 120}, {}, Qt::NoModifier, ImageLow + 2364 - 12},
            {{0, -40}, {}, Qt::NoModifier, ImageLow + 2352}, // a touchpad's small angles
            {{0, -40}, {}, Qt::NoModifier, ImageLow + 2352},
            {{0, -40}, {}, Qt::NoModifier, ImageLow + 2352 + 12},
            {{0, 0}, {0, -30}, Qt::NoModifier, ImageLow + 2364}, // pixels: 45 a notch
            {{0, 0}, {0, -30}, Qt::NoModifier, ImageLow + 2364 + 12},
            {{120, 0}, {}, Qt::NoModifier, ImageLow + 2376}, // sideways: nothing
            {{0, 1200}, {}, Qt::AltModifier, ImageLow},      // clamped at the first word
            {{0, -120 * 1000}, {}, Qt::AltModifier, ImageHigh & ~3u},
        };
        const QPoint at = TDisWindow::InClient(200, 100);
        for (const TWheelTurn& turn : turns) {
            SendWheelTurn(*form.Client, at, turn);
            QCOMPARE(form.View.CurrentAddress, turn.Expected);
            QCOMPARE(form.LabelCurrent->text(), QString::fromLatin1(HexText8(turn.Expected)));
            QCOMPARE(form.ScrollBar1->Position(),
                     ScrollPositionFor(turn.Expected, ImageLow, ImageHigh));
        }
    }

    void FourRightsShowTheNextWord() {
        TDisWindow window({{ImageLow + 0x40, 0x11223344}, {ImageLow + 0x44, 0x55667788}});
        TFormDis& form = *window.Form;
        QTest::keyClick(form.Client, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form.Client, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form.Client, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form.Client, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x40);
        const QImage before = form.ViewBitmap().copy();

        const char* offsets[] = {"1", "2", "3", "0"};
        for (const char* offset : offsets) {
            QTest::keyClick(form.Client, Qt::Key_Right, Qt::ControlModifier);
            QCOMPARE(form.LabelAlignmentOffset->text(), QString::fromLatin1(offset));
        }
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x44);
        // Every line now shows what the line below it showed before the presses; only the
        // bar stays on the middle line.
        const QImage after = form.ViewBitmap();
        const int current = 12 * LineHeight;
        QCOMPARE(after.copy(0, 0, 536, current - LineHeight),
                 before.copy(0, LineHeight, 536, current - LineHeight));
        QCOMPARE(after.copy(0, current + LineHeight, 536, 360 - current - 2 * LineHeight),
                 before.copy(0, current + 2 * LineHeight, 536, 360 - current - 2 * LineHeight));
        QVERIFY(after.copy(0, 0, 536, current) != before.copy(0, 0, 536, current));
    }

    void ScrollBarMovesTheView() {
        TDisWindow window;
        TFormDis& form = *window.Form;

        // A change of the thumb that the program did not cause moves the view.
        form.ScrollBar1->SetPosition(1);
        QCOMPARE(form.View.CurrentAddress, 0x8000001Cu);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("8000001C"));

        // Dragging the thumb to the bottom, after Right has set alignment offset 1.
        QTest::keyClick(form.Client, Qt::Key_Right);
        QCOMPARE(form.View.CurrentAddress, 0x8000001Du);
        const int thumbAfterKey = form.ScrollBar1->Position();
        // The key left the change notice marked as the program's own; the drag's first
        // step is swallowed and the view follows from the second on.
        form.ScrollBar1->setSliderDown(true);
        form.ScrollBar1->setSliderPosition(4000);
        QCOMPARE(form.View.CurrentAddress, 0x8000001Du);
        QCOMPARE(thumbAfterKey, 1);
        form.ScrollBar1->setSliderPosition(ScrollMax);
        form.ScrollBar1->setSliderDown(false);
        QCOMPARE(form.View.CurrentAddress, (ImageHigh & ~3u) + 1 - 4); // clamped below HighAddress
        QCOMPARE(form.LabelAlignmentOffset->text(), QStringLiteral("1"));

        // A click on the up arrow moves one word; the thumb ends one step from where it
        // stood, and that step's change notice does not move the view again.
        const std::uint32_t before = form.View.CurrentAddress;
        QTest::mouseClick(form.ScrollBar1, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(form.View.CurrentAddress, before - 4);
        QCOMPARE(form.ScrollBar1->Position(), ScrollMax - 1);
        QCOMPARE(form.View.IgnoreScrollChange, false);
        // A click on the lower arrow moves it back.
        QTest::mouseClick(form.ScrollBar1, Qt::LeftButton, {},
                          QPoint(8, form.ScrollBar1->height() - 8));
        QCOMPARE(form.View.CurrentAddress, before);
        QCOMPARE(form.ScrollBar1->Position(), ScrollMax);
    }

    // Held and let go, the arrow and the thumb leave the view where the last step or drag
    // put it, as the hex editor's bar now does too.
    void ScrollBarHeldAndLetGoKeepsTheView() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        TScrollBar* bar = form.ScrollBar1;
        const QPoint lowerArrow(8, bar->height() - 8);
        QTest::mousePress(bar, Qt::LeftButton, {}, lowerArrow);
        QTest::qWait(700);
        const std::uint32_t held = form.View.CurrentAddress;
        QVERIFY(held > ImageLow + 4);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, lowerArrow);
        QTest::qWait(50);
        QCOMPARE(form.View.CurrentAddress, held);

        const QPoint thumb = ThumbRect(*bar).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(bar, thumb + QPoint(0, 100));
        const std::uint32_t dragged = form.View.CurrentAddress;
        QVERIFY(dragged > held);
        QTest::qWait(50);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(0, 100));
        QCOMPARE(form.View.CurrentAddress, dragged);
        QCOMPARE(form.LabelCurrent->text(), QString::fromLatin1(HexText8(dragged)));
    }

    void LinkClicks() {
        TDisWindow window(SampleWords());
        TFormDis& form = *window.Form;
        TBeepCounter beeps;

        // The right button only forgets the hover.
        const THotSpot near = *LinkOf(form, JalAddress);
        QTest::mouseMove(form.Client, LinkPoint(near));
        QVERIFY(form.View.Hover);
        QCOMPARE(form.View.Hover->LineAddress, JalAddress);
        QTest::mouseClick(form.Client, Qt::RightButton, {}, LinkPoint(near));
        QVERIFY(!form.View.Hover);
        QCOMPARE(form.View.CurrentAddress, ImageLow);

        // A target outside the image beeps and the view stays.
        const THotSpot far = *LinkOf(form, FarJalAddress);
        QTest::mouseClick(form.Client, Qt::LeftButton, {}, LinkPoint(far));
        QCOMPARE(beeps.Beeps, 1);
        QCOMPARE(form.View.CurrentAddress, ImageLow);

        // The left button follows the link: the target becomes the current line.
        QTest::mouseClick(form.Client, Qt::LeftButton, {}, LinkPoint(near));
        QCOMPARE(beeps.Beeps, 1);
        QCOMPARE(form.View.CurrentAddress, JalTarget);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("80000020"));
        QCOMPARE(form.ScrollBar1->Position(), ScrollPositionFor(JalTarget, ImageLow, ImageHigh));
        QVERIFY(!form.View.Hover);
        QCOMPARE(window.Pixel(5, CurrentLineTop), clGray);
        // The link now stands 8 lines higher; clicking beside it does nothing.
        const THotSpot* moved = LinkOf(form, JalAddress);
        QVERIFY(moved);
        QCOMPARE(moved->Bounds.Top, CurrentLineTop - 8 * LineHeight);
        QTest::mouseClick(form.Client, Qt::LeftButton, {},
                          TDisWindow::InClient(moved->Bounds.Right + 1, moved->Bounds.Top));
        QCOMPARE(form.View.CurrentAddress, JalTarget);
    }

    void ResizeLaysTheViewOutAgain() {
        TDisWindow window(SampleWords());
        TFormDis& form = *window.Form;
        form.Client->resize(700, 300);
        QCOMPARE(form.Shape1->geometry(), QRect(0, 56, 683, 244));
        QCOMPARE(form.ScrollBar1->geometry(), QRect(683, 56, 17, 244));
        QCOMPARE(form.GroupBox3->width(), 708 - 446);
        form.FormPaint();
        QCOMPARE(form.View.LineCount, 244 / 15 + 1);
        QCOMPARE(form.ViewBitmap().size(), QSize(683, 244));

        // Narrowing never narrows the group box; a window too small for a view keeps
        // an empty one and goes on working.
        form.Client->resize(10, 20);
        QCOMPARE(form.GroupBox3->width(), 708 - 446);
        QCOMPARE(form.Shape1->size(), QSize(0, 0));
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.LineCount, 1);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 4);
        QCOMPARE(form.View.HotSpotCount, 0);
    }

    void TallViewRecordsAtMost501Links() {
        std::map<std::uint32_t, std::uint32_t> words;
        for (std::uint32_t a = ImageLow; a < ImageLow + 0x1000; a += 4)
            words[a] = JalTo(ImageLow);
        TDisWindow window(words);
        TFormDis& form = *window.Form;
        form.Client->resize(553, 56 + 8000);
        QCOMPARE(form.ViewBitmap().height(), 8000);
        // Put the first line at the image's start, so that every line holds a link.
        form.GoTo(ImageLow + 4 * (534 / 2));
        QCOMPARE(form.View.LineCount, 534);
        QCOMPARE(form.View.HotSpotCount, 501);
        QCOMPARE(form.View.HotSpots[500].LineAddress, ImageLow + 4 * 500);
        // Links beyond the table are drawn all the same.
        const int y = LineTop(520);
        QVERIFY(window.Count(clNavy, 270, y, 536, y + 15) > 30);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelpo"));
    TFormDisAssTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FormDisAssTest.moc"
