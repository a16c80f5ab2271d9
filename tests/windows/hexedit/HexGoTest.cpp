// The hex editor's menu bar with its Go menu, history, searches and copies, driven by
// keys, clicks and side buttons on real widgets offscreen.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "gui/Color.h"
#include "image/kinds/AcFile.h"
#include "support/MipsWords.h"
#include "support/ModalScript.h"
#include "support/WindowAnswers.h"
#include "support/TempFiles.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/dialogs/FormFind.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using namespace kelpo::hexgrid;
using namespace kelpo::testing;

namespace {

// 1,024 bytes of a raw image at 0: "ABC" at 0x41, DE AD BE EF at 0x123, a JAL at 0x200
// and 0x80 at the last byte; every other byte 0x11.
std::vector<std::uint8_t> SampleBytes() {
    std::vector<std::uint8_t> bytes(1024, 0x11);
    bytes[0x41] = 'A';
    bytes[0x42] = 'B';
    bytes[0x43] = 'C';
    const std::uint8_t dead[] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::copy(std::begin(dead), std::end(dead), bytes.begin() + 0x123);
    // JAL 0x00000400 at 0x200, little-endian.
    const std::uint32_t jal = 0x0C000100;
    for (int k = 0; k < 4; ++k)
        bytes[0x200 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(jal >> (8 * k));
    bytes[1023] = 0x80;
    return bytes;
}

// The middle of the hex cell of the address, in client pixels, for the view's top row.
QPoint CellPoint(const TFormHexEdit& form, std::uint32_t address) {
    const std::uint32_t offset = address - form.Cursor.TopAddress;
    return {HexCellX(static_cast<int>(offset % 16)) + 6, RowY(static_cast<int>(offset / 16)) + 6};
}

} // namespace

class HexGoTest : public QObject {
    Q_OBJECT
private:
    TTempDir Files;
    std::shared_ptr<TAcFile> Image;
    std::unique_ptr<TFormHexEdit> Form;

    void Open() {
        Image = std::make_shared<TAcFile>();
        Image->LoadFromFile(Files.Write("sample.bin", SampleBytes()));
        Form = std::make_unique<TFormHexEdit>();
        Form->Image = Image;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }
    std::uint32_t Current() const { return Form->Cursor.CurrentAddress; }
    // A key that is a menu item's shortcut: it works in the active window only, and a modal
    // dialog closed offscreen gives no window the activation back, as a window system would.
    void Shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        Form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.get()));
        QTest::keyClick(Form.get(), key, modifiers);
    }
    void Find(const QString& text, QRadioButton* TFormFind::*kind) {
        TModalScript script({FindAnswer(text, kind)});
        Shortcut(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(script.Done());
    }
    void GoToAddress(const QString& text) {
        TModalScript script({AddressAnswer(text)});
        QTest::mouseClick(Form->ButtonGoto, Qt::LeftButton);
        QVERIFY(script.Done());
    }
    void SideButton(Qt::MouseButton button, QPoint at) {
        QTest::mousePress(Form->Client, button, {}, at);
        QTest::mouseRelease(Form->Client, button, {}, at);
    }

private slots:
    void cleanup() {
        Form.reset();
        Image.reset();
    }

    void oneMenuBarHoldsFileEditAndGo() {
        Open();
        QStringList titles;
        for (QAction* menu : Form->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Go"}));
        QCOMPARE(Form->findChildren<QMenuBar*>().size(), 1);
        QVERIFY(!Form->Back1->isEnabled());
        QVERIFY(!Form->Forward1->isEnabled());
        QCOMPARE(Form->Copy1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    }

    void altArrowsAndSideButtonsGoBackAndForwardOnly() {
        Open();
        GoToAddress(QStringLiteral("123"));
        QCOMPARE(Current(), 0x123u);
        GoToAddress(QStringLiteral("41"));
        QCOMPARE(Current(), 0x41u);
        QVERIFY(Form->Back1->isEnabled());

        // Plain Left and Right still step a byte; with Alt they only go back and forward.
        QTest::keyClick(Form.get(), Qt::Key_Right);
        QCOMPARE(Current(), 0x42u);
        Shortcut(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Current(), 0x123u);
        QVERIFY(Form->Forward1->isEnabled());
        Shortcut(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Current(), 0x42u); // the place moved to by the key

        // The side buttons over a cell go back and forward; the cell is not chosen.
        const QPoint cell = CellPoint(*Form, Form->Cursor.TopAddress + 5);
        SideButton(Qt::BackButton, cell);
        QCOMPARE(Current(), 0x123u);
        SideButton(Qt::ForwardButton, cell);
        QCOMPARE(Current(), 0x42u);
        // Pressed twice quickly, the second press comes as a double click: twice back.
        GoToAddress(QStringLiteral("200"));
        QTest::mouseClick(Form->Client, Qt::BackButton, {}, cell);
        QTest::mouseDClick(Form->Client, Qt::BackButton, {}, cell);
        QTest::mouseRelease(Form->Client, Qt::BackButton, {}, cell);
        QCOMPARE(Current(), 0x123u);
        QTest::mouseClick(Form->Client, Qt::ForwardButton, {}, cell);
        QTest::mouseDClick(Form->Client, Qt::ForwardButton, {}, cell);
        QTest::mouseRelease(Form->Client, Qt::ForwardButton, {}, cell);
        QCOMPARE(Current(), 0x200u);
        // The left button still chooses it.
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, cell);
        QCOMPARE(Current(), Form->Cursor.TopAddress + 5);
    }

    void findMovesTheCursorOntoTheFirstByte() {
        Open();
        TMessageRecorder messages;
        Find(QStringLiteral("de??beef"), &TFormFind::RadioBytes);
        QCOMPARE(Current(), 0x123u);
        Find(QStringLiteral("ABC"), &TFormFind::RadioText);
        QCOMPARE(Current(), 0x41u);
        // The instruction search decodes the words from the first byte on, without options.
        Find(QStringLiteral("jal 0x00000400"), &TFormFind::RadioInstruction);
        QCOMPARE(Current(), 0x200u);
        // The last byte is found.
        Find(QStringLiteral("80"), &TFormFind::RadioBytes);
        QCOMPARE(Current(), 1023u);
        QVERIFY(messages.Messages.empty());
        Shortcut(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(Current(), 1023u); // the only hit: found again after going round
        // Back retraces the hits.
        Shortcut(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Current(), 0x200u);
        Find(QStringLiteral("11 22"), &TFormFind::RadioBytes);
        QCOMPARE(messages.Messages, std::vector<std::string>{"Not found."});
        QCOMPARE(Current(), 0x200u);
    }

    // The bytes a search found are marked until the cursor moves; a word is found as the
    // word column shows it, at any byte, "?" for any digit.
    void findMarksTheBytesItFound() {
        Open();
        const auto marked = [&](std::uint32_t address) {
            const QImage shot = Form->Client->grab().toImage();
            const QPoint cell = CellPoint(*Form, address) - QPoint(5, 5);
            return FromQColor(shot.pixelColor(cell)) == clLime;
        };
        Find(QStringLiteral("0C0001??"), &TFormFind::RadioWord);
        QCOMPARE(Current(), 0x200u);
        QVERIFY(marked(0x201) && marked(0x202) && marked(0x203));
        QVERIFY(!marked(0x1FF) && !marked(0x204));
        Shortcut(Qt::Key_Right);
        QVERIFY(!marked(0x202) && !marked(0x203));
        Find(QStringLiteral("??ADBE"), &TFormFind::RadioBytes);
        QCOMPARE(Current(), 0x123u);
        QVERIFY(marked(0x124) && marked(0x125) && !marked(0x126));
    }

    void ctrlCCopiesTheByteOrTheShiftClickedRange() {
        Open();
        GoToAddress(QStringLiteral("41"));
        Shortcut(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41"));
        // Ctrl held types nothing: the byte stays.
        QCOMPARE(Image->ReadByte(0x41), 'A');

        // Shift+click two bytes on: a range of three, drawn in its own colour.
        QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::ShiftModifier, CellPoint(*Form, 0x43));
        QCOMPARE(Current(), 0x43u);
        QVERIFY(Form->InRange(0x41) && Form->InRange(0x42) && !Form->InRange(0x44));
        const QImage shot = Form->Client->grab().toImage();
        const QPoint inside = CellPoint(*Form, 0x42) - QPoint(5, 5);
        QCOMPARE(FromQColor(shot.pixelColor(inside)), clSkyBlue);
        Shortcut(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41 42 43"));
        // A further Shift+click, backwards past the start, keeps the first end.
        QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::ShiftModifier, CellPoint(*Form, 0x3F));
        Shortcut(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("11 11 41"));
        // A plain click ends the range.
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellPoint(*Form, 0x42));
        QVERIFY(!Form->InRange(0x41));
        Shortcut(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("42"));
    }
};

QTEST_MAIN(HexGoTest)
#include "HexGoTest.moc"
