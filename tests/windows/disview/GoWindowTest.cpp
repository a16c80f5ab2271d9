// The disassembly window's jumps, history, searches, references, names typed as addresses
// and copies, driven by keys, clicks, drags and side buttons on real widgets offscreen.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "DisFixture.h"
#include "analysis/listing/Listing.h"
#include "base/hextext/HexText.h"
#include "r3000/decoder/R3000.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "support/WindowAnswers.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/dialogs/FormFind.h"
#include "windows/disview/FormRefs.h"
#include "windows/disview/FormSymTab.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

// A small program: two calls of 0x80000200 (from 0x100 and 0x300), one of 0x80000100 from
// the first line's neighbour, text and odd bytes to find.
constexpr std::uint32_t CallerA = ImageLow + 0x100;
constexpr std::uint32_t CallerB = ImageLow + 0x300;
constexpr std::uint32_t Callee = ImageLow + 0x200;
constexpr std::uint32_t FirstCall = ImageLow + 0x8;
constexpr std::uint32_t OddBytesAt = ImageLow + 0x2001;

std::map<std::uint32_t, std::uint32_t> ProgramWords() {
    return {{FirstCall, JalTo(CallerA)},
            {CallerA, JalTo(Callee)},
            {CallerB, JalTo(Callee)},
            // "Hello" from 0x1002: bytes 48 65 6C 6C 6F.
            {ImageLow + 0x1000, 0x65480000},
            {ImageLow + 0x1004, 0x006F6C6C},
            // DE AD BE EF from 0x2001.
            {ImageLow + 0x2000, 0xBEADDE00},
            {ImageLow + 0x2004, 0x000000EF}};
}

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

// A point on the line at the address, left of any link (over the address column).
QPoint LinePoint(const TFormDis& form, std::uint32_t lineAddress) {
    const std::uint32_t top = TopAddress(form.View.CurrentAddress, form.View.LineCount);
    const int line = static_cast<int>((lineAddress - top) / 4);
    return TDisWindow::InClient(90, line * LineHeight + LineHeight / 2);
}

void ClickLink(TFormDis& form, std::uint32_t lineAddress) {
    const THotSpot* link = LinkOf(form, lineAddress);
    QVERIFY2(link, qPrintable("no link on " + QString::fromLatin1(HexText8(lineAddress))));
    QTest::mouseClick(form.Client, Qt::LeftButton, {}, LinkPoint(*link));
}

// A key that is a menu item's shortcut: it works in the active window only, and a modal
// dialog closed offscreen gives no window the activation back, as a window system would.
void Shortcut(TFormDis& form, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    QTest::keyClick(form.Client, key, modifiers);
}

// A side button pressed and released over the middle of the view.
void SideButton(TFormDis& form, Qt::MouseButton button, bool twice = false) {
    const QPoint middle = TDisWindow::InClient(200, 100);
    QTest::mousePress(form.Client, button, {}, middle);
    QTest::mouseRelease(form.Client, button, {}, middle);
    if (!twice) return;
    QTest::mouseDClick(form.Client, button, {}, middle);
    QTest::mouseRelease(form.Client, button, {}, middle);
}

std::string ListingLineOf(const TAccess& image, std::uint32_t address) {
    TR3000 decoder;
    std::string line;
    BuildListingLine(line, image, decoder, address);
    return line;
}

} // namespace

class TGoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void BackAndForwardRetraceTheJumps() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        QWidget* keys = form.Client;
        QVERIFY(!form.Back1->isEnabled());
        QVERIFY(!form.Forward1->isEnabled());

        // Two links followed: two places to go back to.
        ClickLink(form, FirstCall);
        QCOMPARE(form.View.CurrentAddress, CallerA);
        QVERIFY(form.Back1->isEnabled());
        ClickLink(form, CallerA);
        QCOMPARE(form.View.CurrentAddress, Callee);

        struct TStep {
            const char* What;
            std::function<void()> Do;
            std::uint32_t Expected;
            bool CanGoBack;
            bool CanGoForward;
        };
        const TStep steps[] = {
            {"Alt+Left", [&] { Shortcut(form, Qt::Key_Left, Qt::AltModifier); }, CallerA, true,
             true},
            {"back button", [&] { SideButton(form, Qt::BackButton); }, ImageLow, false, true},
            {"back with none left", [&] { SideButton(form, Qt::BackButton); }, ImageLow, false,
             true},
            {"Alt+Right", [&] { Shortcut(form, Qt::Key_Right, Qt::AltModifier); }, CallerA, true,
             true},
            {"forward button", [&] { SideButton(form, Qt::ForwardButton); }, Callee, true, false},
            // Steps by key are no jumps; Back from there records where the user went.
            {"Down, Down",
             [&] { QTest::keyClick(keys, Qt::Key_Down), QTest::keyClick(keys, Qt::Key_Down); },
             Callee + 8, true, false},
            {"Alt+Left after scrolling", [&] { Shortcut(form, Qt::Key_Left, Qt::AltModifier); },
             CallerA, true, true},
            {"Alt+Right to the scrolled place",
             [&] { Shortcut(form, Qt::Key_Right, Qt::AltModifier); }, Callee + 8, true, false},
            {"Go, Back", [&] { ChooseMenuItem(form, form.Go1, form.Back1); }, CallerA, true, true},
            // Pressed twice quickly, the second press comes as a double click.
            {"back button twice quickly", [&] { SideButton(form, Qt::BackButton, true); }, ImageLow,
             false, true},
            {"forward button twice quickly", [&] { SideButton(form, Qt::ForwardButton, true); },
             Callee + 8, true, false},
            {"Go, Back again", [&] { ChooseMenuItem(form, form.Go1, form.Back1); }, CallerA, true,
             true},
            // A new jump drops the way forward.
            {"Enter Address",
             [&] {
                 TModalScript script({AddressAnswer(QStringLiteral("80000400"))});
                 QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
             },
             ImageLow + 0x400, true, false},
            {"Alt+Left after the address", [&] { Shortcut(form, Qt::Key_Left, Qt::AltModifier); },
             CallerA, true, true},
        };
        for (const TStep& step : steps) {
            step.Do();
            QVERIFY2(form.View.CurrentAddress == step.Expected,
                     qPrintable(QString::fromLatin1(step.What) + " went to " +
                                QString::fromLatin1(HexText8(form.View.CurrentAddress))));
            QCOMPARE(form.Back1->isEnabled(), step.CanGoBack);
            QCOMPARE(form.Forward1->isEnabled(), step.CanGoForward);
            QCOMPARE(form.LabelCurrent->text(), QString::fromLatin1(HexText8(step.Expected)));
        }
    }

    void BackKeepsTheAlignmentOffset() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        QTest::keyClick(form.Client, Qt::Key_Right); // one byte: offset 1
        QCOMPARE(form.View.CurrentAddress, ImageLow + 1);
        TModalScript script({AddressAnswer(QStringLiteral("80000200"))});
        QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
        QCOMPARE(form.View.CurrentAddress, Callee);
        Shortcut(form, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 1);
        QCOMPARE(form.LabelAlignmentOffset->text(), QStringLiteral("1"));
    }

    void FindSearchesEachKindAndF3GoesOn() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        TMessageRecorder messages;

        // An instruction as the line shows it, any case.
        {
            TModalScript script(
                {FindAnswer(QStringLiteral("JAL 0x80000200"), &TFormFind::RadioInstruction)});
            Shortcut(form, Qt::Key_F, Qt::ControlModifier);
            QVERIFY(script.Done());
        }
        QCOMPARE(form.View.CurrentAddress, CallerA);
        QVERIFY(form.Back1->isEnabled()); // a hit is a jump
        Shortcut(form, Qt::Key_F3);
        QCOMPARE(form.View.CurrentAddress, CallerB);
        Shortcut(form, Qt::Key_F3); // round the end once, back to the first
        QCOMPARE(form.View.CurrentAddress, CallerA);
        Shortcut(form, Qt::Key_F3, Qt::ShiftModifier); // the previous, round the start
        QCOMPARE(form.View.CurrentAddress, CallerB);

        // Text ignoring case: the line holding its first byte, at the view's offset.
        {
            TModalScript script({FindAnswer(QStringLiteral("hELLo"), &TFormFind::RadioText, true)});
            Shortcut(form, Qt::Key_F, Qt::ControlModifier);
        }
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x1000);
        // The same text with regard to case is found nowhere.
        {
            TModalScript script(
                {FindAnswer(QStringLiteral("hELLo"), &TFormFind::RadioText, false)});
            Shortcut(form, Qt::Key_F, Qt::ControlModifier);
        }
        QCOMPARE(messages.Messages, std::vector<std::string>{"Not found."});
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x1000);

        // Bytes with a wild card, found at an odd address.
        {
            TModalScript script({FindAnswer(QStringLiteral("DE ?? beef"), &TFormFind::RadioBytes)});
            Shortcut(form, Qt::Key_F, Qt::ControlModifier);
        }
        QCOMPARE(form.View.CurrentAddress, OddBytesAt - 1);
        // The hit runs into the next word: both lines are framed, the others not, until the
        // view moves.
        const auto framed = [&](int line) {
            const int y = LineTop(form.View.LineCount / 2 + line);
            return window.Count(clLime, 0, y, form.ViewBitmap().width(), y + LineHeight) > 0;
        };
        QVERIFY(!framed(-1) && framed(0) && framed(1) && !framed(2));
        QTest::keyClick(form.Client, Qt::Key_Down);
        QTest::keyClick(form.Client, Qt::Key_Up);
        QVERIFY(!framed(0) && !framed(1));
        Shortcut(form, Qt::Key_F3);
        QCOMPARE(form.View.CurrentAddress, OddBytesAt - 1);
        QVERIFY(framed(0) && framed(1));

        // A malformed pattern is refused in the dialog, with a reason; nothing is searched.
        QString problem;
        {
            TModalScript script(
                {FindAnswer(QStringLiteral("12 3G"), &TFormFind::RadioBytes, false, &problem)});
            Shortcut(form, Qt::Key_F, Qt::ControlModifier);
        }
        QVERIFY2(problem.contains(QStringLiteral("G")), qPrintable(problem));
        QCOMPARE(messages.Messages.size(), 1u);
        QCOMPARE(form.View.CurrentAddress, OddBytesAt - 1);
        // F3 still looks for the last pattern read: round the image to its only hit.
        Shortcut(form, Qt::Key_F3);
        QCOMPARE(form.View.CurrentAddress, OddBytesAt - 1);
        QCOMPARE(messages.Messages.size(), 1u);
    }

    void ReferencesListOpensWithXAndFollowsALine() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        QWidget* keys = form.Client;
        ClickLink(form, FirstCall);
        ClickLink(form, CallerA);
        QCOMPARE(form.View.CurrentAddress, Callee);

        Shortcut(form, Qt::Key_X);
        auto lists = form.findChildren<TFormReferences*>();
        QCOMPARE(lists.size(), 1);
        TFormReferences& list = *lists.front();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.windowTitle(), QStringLiteral("References to 80000200"));
        QCOMPARE(list.Lines->count(), 2);
        QCOMPARE(list.Lines->item(0)->text(),
                 QString::fromLatin1(ListingLineOf(*window.Image, CallerA)));
        QCOMPARE(list.Lines->item(1)->text(),
                 QString::fromLatin1(ListingLineOf(*window.Image, CallerB)));

        // Down and Enter follow the second; the list stays open.
        QTest::keyClick(list.Lines, Qt::Key_Down);
        QTest::keyClick(list.Lines, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, CallerB);
        QVERIFY(list.isVisible());
        // A double click follows the first; Back returns along the way.
        const QRect first = list.Lines->visualItemRect(list.Lines->item(0));
        // As a user's double click comes: press and release, then the second press.
        QTest::mouseClick(list.Lines->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list.Lines->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(form.View.CurrentAddress, CallerA);
        Shortcut(form, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form.View.CurrentAddress, CallerB);
        Shortcut(form, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form.View.CurrentAddress, Callee);

        // The Go menu's item does the same. After an edit the index is built again: the
        // call at 0x300 replaced with a NOP no longer counts.
        TModalScript script({AddressAnswer(QStringLiteral("80000300"))});
        QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
        ChooseMenuItem(form, form.Edit1, form.ReplaceWithNop1);
        QCOMPARE(window.Image->ReadByte(CallerB + 3), 0);
        script.Then(AddressAnswer(QStringLiteral("80000200")));
        QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
        ChooseMenuItem(form, form.Go1, form.ReferencesToHere1);
        lists = form.findChildren<TFormReferences*>();
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists.back()->Lines->count(), 1);
        QCOMPARE(lists.back()->Lines->item(0)->text(),
                 QString::fromLatin1(ListingLineOf(*window.Image, CallerA)));

        // A line nothing refers to says so.
        TMessageRecorder messages;
        QTest::keyClick(keys, Qt::Key_Down);
        Shortcut(form, Qt::Key_X);
        QCOMPARE(messages.Messages, std::vector<std::string>{"No references to 80000204."});
        QCOMPARE(form.findChildren<TFormReferences*>().size(), 2);
    }

    // A references list names its image in its caption, opens over the window that asked
    // for it, wherever that window stands, and closes with Escape.
    void ReferencesListNamesItsImageOpensOverItsWindowAndClosesWithEscape() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        form.FileName = window.FileName;
        form.move(120, 60);
        ClickLink(form, FirstCall);
        ClickLink(form, CallerA);
        Shortcut(form, Qt::Key_X);
        const auto lists = form.findChildren<TFormReferences*>();
        QCOMPARE(lists.size(), 1);
        TFormReferences& list = *lists.front();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.windowTitle(), QStringLiteral("References to 80000200 - game.exe"));
        // Centred on it, to the pixel or two a frame and an odd size take.
        QVERIFY((list.frameGeometry().center() - form.frameGeometry().center()).manhattanLength() <=
                4);
        list.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&list));
        QTest::keyClick(list.Lines, Qt::Key_Escape);
        QTRY_VERIFY(form.findChildren<TFormReferences*>().isEmpty()); // closed and deleted
    }

    void AChosenSymbolIsAJump() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        auto& image = dynamic_cast<TAcFilePSE&>(*window.Image);
        image.Symbols.Add(ImageLow + 0x400, "PlayerInit", "");
        QTest::mouseClick(form.ButtonSymbolTable, Qt::LeftButton);
        const auto tables = form.findChildren<TFormSymbolTable*>();
        QCOMPARE(tables.size(), 1);
        TFormSymbolTable& table = *tables.front();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTest::keyClicks(table.EditFilter, QStringLiteral("player"));
        QTest::keyClick(table.EditFilter, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x400);
        Shortcut(form, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form.View.CurrentAddress, ImageLow);
    }

    void EnterAddressTakesNames() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        auto& image = dynamic_cast<TAcFilePSE&>(*window.Image);
        image.Symbols.Add(ImageLow + 0x400, "PlayerInit", "");
        image.Symbols.Add(ImageLow + 0x500, "80G1", "");
        image.Symbols.Add(ImageLow + 0x600, "ABBA", "");
        TMessageRecorder messages;
        struct TCase {
            const char* Typed;
            std::uint32_t Expected;
            const char* Message;
        };
        const TCase cases[] = {
            {"PlayerInit", ImageLow + 0x400, nullptr},
            {"playerinit", ImageLow + 0x400, nullptr},   // ignoring case when nothing matches
            {"80G1", ImageLow + 0x500, nullptr},         // not a number: a name now
            {"=ABBA", ImageLow + 0x600, nullptr},        // a name that reads as a number
            {"ABBA", ImageLow + 0x600, "Out Of Range."}, // the number ABBA
            {"NoSuchName", ImageLow + 0x600, "Out Of Range."},
            {"0x80000010", ImageLow + 0x10, nullptr},
        };
        for (const TCase& c : cases) {
            messages.Messages.clear();
            TModalScript script({AddressAnswer(QString::fromLatin1(c.Typed))});
            QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
            QVERIFY(script.Done());
            QVERIFY2(form.View.CurrentAddress == c.Expected, c.Typed);
            QCOMPARE(messages.Messages.empty(), c.Message == nullptr);
            if (c.Message) QCOMPARE(messages.Messages.front(), std::string(c.Message));
        }
    }

    void DraggedLinesAreSelectedAndCopied() {
        TDisWindow window(ProgramWords());
        TFormDis& form = *window.Form;
        QWidget* keys = form.Client;
        const std::uint32_t from = ImageLow + 0x10;
        const std::uint32_t to = ImageLow + 0x1C;

        // Ctrl+C with nothing selected: the current line.
        Shortcut(form, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString::fromLatin1(ListingLineOf(*window.Image, ImageLow) + "\n"));

        // Dragged upwards from the fourth line to the first: four lines, drawn highlighted.
        QTest::mousePress(keys, Qt::LeftButton, {}, LinePoint(form, to));
        QTest::mouseMove(keys, LinePoint(form, to - 8));
        QTest::mouseMove(keys, LinePoint(form, from));
        QTest::mouseRelease(keys, Qt::LeftButton, {}, LinePoint(form, from));
        QCOMPARE(form.View.CurrentAddress, ImageLow); // a selection moves nothing
        const std::uint32_t top = TopAddress(form.View.CurrentAddress, form.View.LineCount);
        const auto highlighted = [&](std::uint32_t line) {
            const int y = static_cast<int>((line - top) / 4) * LineHeight + LineHeight / 2;
            return window.Pixel(6, y) == clSkyBlue;
        };
        for (std::uint32_t line = from - 4; line <= to + 4; line += 4)
            QVERIFY2(highlighted(line) == (line >= from && line <= to),
                     qPrintable(QString::fromLatin1(HexText8(line))));

        Shortcut(form, Qt::Key_C, Qt::ControlModifier);
        std::string expected;
        for (std::uint32_t line = from; line <= to; line += 4)
            expected += ListingLineOf(*window.Image, line) + "\n";
        QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(expected));

        // A click off any link ends the selection.
        QTest::mouseClick(keys, Qt::LeftButton, {}, LinePoint(form, from));
        QVERIFY(!highlighted(from));
        Shortcut(form, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString::fromLatin1(ListingLineOf(*window.Image, ImageLow) + "\n"));

        // A press on a link follows it and selects nothing.
        const THotSpot link = *LinkOf(form, FirstCall);
        QTest::mousePress(keys, Qt::LeftButton, {}, LinkPoint(link));
        QTest::mouseMove(keys, LinkPoint(link) + QPoint(0, 3 * LineHeight));
        QTest::mouseRelease(keys, Qt::LeftButton, {}, LinkPoint(link) + QPoint(0, 3 * LineHeight));
        QCOMPARE(form.View.CurrentAddress, CallerA);
        QVERIFY(!form.View.Selection);
    }
};

QTEST_MAIN(TGoWindowTest)
#include "GoWindowTest.moc"
