// The hex editor's data inspector on real widgets offscreen: View -> Data Inspector shows
// the bytes at the cursor as values that follow the cursor's keys; a value typed into a
// field and entered is written as one action, a bad one explained and not written; the
// word as an address is a link that moves a disassembly window.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "support/TempFiles.h"
#include "windows/disview/AssembleField.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/DataInspectorPanel.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

constexpr std::uint32_t Pointer = 0x40;
constexpr std::uint32_t Kana = 0x80;

// 512 bytes of a raw image at 0: 34 12 FF 80 first, the word 0x00000100 at 0x40, the
// Shift-JIS "あ" (82 A0) at 0x80, every other byte 0.
std::vector<std::uint8_t> SampleBytes() {
    std::vector<std::uint8_t> bytes(512, 0);
    bytes[0] = 0x34;
    bytes[1] = 0x12;
    bytes[2] = 0xFF;
    bytes[3] = 0x80;
    bytes[Pointer + 1] = 0x01;
    bytes[Kana] = 0x82;
    bytes[Kana + 1] = 0xA0;
    return bytes;
}

QLineEdit* Field(const TDataInspectorPanel& panel, TInspectField field) {
    for (std::size_t i = 0; i < InspectFields.size(); ++i)
        if (InspectFields[i] == field) return panel.Fields[i];
    return nullptr;
}

void Shoot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("KELPO_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

class TDataInspectorTest : public QObject {
    Q_OBJECT
private:
    TTempDir Files;
    // The windows' owner, as the main window is.
    std::unique_ptr<QWidget> Owner;
    std::shared_ptr<TAcFile> Image;
    TFormHexEdit* Form = nullptr;

    void Open() {
        Owner = std::make_unique<QWidget>();
        Image = std::make_shared<TAcFile>();
        Image->LoadFromFile(Files.Write("sample.bin", SampleBytes()));
        Form = new TFormHexEdit(Owner.get());
        Form->Image = Image;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form));
    }
    void Activate(QWidget* window) {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
    // View -> Data Inspector from the keyboard.
    void ChooseDataInspector() {
        Activate(Form);
        QTest::keyClick(Form, Qt::Key_V, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, Form->View1);
        QTest::keyClick(menu, Qt::Key_I);
    }
    void Move(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(Form, key);
    }
    void Enter(TInspectField field, const QString& text) {
        QLineEdit* edit = Field(*Form->Inspector, field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Each character as the keyboard sends it; a kana comes with no key of its own.
        for (const QChar character : text) {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(character), {});
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(character), {});
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void cleanup() {
        Owner.reset();
        Image.reset();
    }

    // The panel shows the values at the cursor and follows it; the item and the panel's
    // own close button agree.
    void ShowsTheBytesAtTheCursor() {
        Open();
        const int narrow = Form->width();
        ChooseDataInspector();
        QVERIFY(Form->Inspector && Form->Inspector->isVisible());
        QVERIFY(Form->DataInspector1->isChecked());
        QVERIFY(Form->width() > narrow);
        const TDataInspectorPanel& panel = *Form->Inspector;
        struct TRow {
            TInspectField Field;
            const char* AtZero;
            const char* AtTwo; // two bytes on: FF 80 00 00
        } const rows[] = {
            {TInspectField::Unsigned8, "52", "255"},
            {TInspectField::Signed8, "52", "-1"},
            {TInspectField::Unsigned16, "4660", "33023"},
            {TInspectField::Signed16, "4660", "-32513"},
            {TInspectField::Unsigned32, "2164199988", "33023"},
            {TInspectField::Signed32, "-2130767308", "33023"},
            {TInspectField::Hex32, "0x80FF1234", "0x000080FF"},
            {TInspectField::Color15, "20, 17, 4, 0", "31, 7, 0, 1"},
        };
        for (const TRow& row : rows)
            QCOMPARE(Field(panel, row.Field)->text(), QString::fromLatin1(row.AtZero));
        Move(Qt::Key_Right, 2);
        QCOMPARE(Form->Cursor.CurrentAddress, 2u);
        for (const TRow& row : rows)
            QCOMPARE(Field(panel, row.Field)->text(), QString::fromLatin1(row.AtTwo));
        // 31, 7, 0: the swatch is the colour widened to eight bits a channel.
        QCOMPARE(panel.Swatch->palette().color(QPalette::Window),
                 QColor::fromRgb(TColor15{31, 7, 0, true}.Rgb888()));

        // A Shift-JIS character of two bytes.
        Move(Qt::Key_Down, 8); // 16 bytes a row
        Move(Qt::Key_Left, 2);
        QCOMPARE(Form->Cursor.CurrentAddress, Kana);
        QCOMPARE(Field(panel, TInspectField::ShiftJis)->text(), QStringLiteral("\u3042"));
        Shoot(*Form, "bench-inspector.png");

        ChooseDataInspector();
        QVERIFY(!Form->Inspector->isVisible());
        QCOMPARE(Form->width(), narrow);
    }

    // Typed values are written as one action each, at the cursor; a bad one is explained
    // and writes nothing.
    void ValuesTypedAreWrittenAsOneAction() {
        Open();
        ChooseDataInspector();
        const TDataInspectorPanel& panel = *Form->Inspector;
        struct TCase {
            TInspectField Field;
            const char* Typed;
            std::vector<std::uint8_t> Bytes; // at 0, four bytes
        } const cases[] = {
            {TInspectField::Unsigned16, "513", {0x01, 0x02, 0xFF, 0x80}},
            {TInspectField::Signed32, "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
            {TInspectField::Hex32, "0xDEADBEEF", {0xEF, 0xBE, 0xAD, 0xDE}},
            {TInspectField::Fixed3_12, "1.5", {0x00, 0x18, 0xAD, 0xDE}},
            {TInspectField::Color15, "31, 0, 0, 1", {0x1F, 0x80, 0xAD, 0xDE}},
            {TInspectField::ShiftJis, "\u3042", {0x82, 0xA0, 0xAD, 0xDE}},
        };
        for (const TCase& row : cases) {
            Enter(row.Field, QString::fromUtf8(row.Typed));
            QVERIFY2(!panel.Problem->isVisible(), row.Typed);
            for (std::uint32_t k = 0; k < 4; ++k)
                QCOMPARE(Image->ReadByte(k), row.Bytes[k]);
            QCOMPARE(Form->Cursor.CurrentAddress, 0u);
        }
        // Refused: out of range, not a number; nothing written.
        for (const char* bad : {"70000", "ten"}) {
            Enter(TInspectField::Unsigned16, QString::fromLatin1(bad));
            QVERIFY2(panel.Problem->isVisible(), bad);
            QVERIFY(panel.Problem->text().contains(QString::fromLatin1(bad)));
            QCOMPARE(Image->ReadByte(0), std::uint8_t{0x82});
        }
        // One Undo per value.
        Activate(Form);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            QTest::keyClick(Form, Qt::Key_Z, Qt::ControlModifier);
        for (std::uint32_t k = 0; k < 4; ++k)
            QCOMPARE(Image->ReadByte(k), SampleBytes()[k]);
        QCOMPARE(Field(panel, TInspectField::Hex32)->text(), QStringLiteral("0x80FF1234"));
    }

    // Two windows over one image agree after an edit in either, each made by the keys: a
    // value entered in the inspector is in the disassembly window's copied line at once, and
    // an instruction assembled there is in the inspector.
    void TheHexEditorAndADisassemblyWindowAgree() {
        Open();
        ChooseDataInspector();
        auto* dis = new TFormDis(Owner.get());
        dis->Image = Image;
        dis->show();
        QVERIFY(QTest::qWaitForWindowExposed(dis));
        QCOMPARE(dis->View.CurrentAddress, 0u);

        Activate(Form);
        Enter(TInspectField::Hex32, QStringLiteral("0x24020001"));
        QCOMPARE(Image->ReadByte(3), std::uint8_t{0x24});
        Activate(dis);
        QTest::keyClick(dis->Client, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("ADDIU v0, zr, 0x0001")), qPrintable(copied));

        QTest::keyClick(dis->Client, Qt::Key_A);
        QTest::keyClicks(dis->AssembleField->Edit, QStringLiteral("NOP"));
        QTest::keyClick(dis->AssembleField->Edit, Qt::Key_Return);
        QCOMPARE(Image->ReadByte(0), std::uint8_t{0});
        QCOMPARE(Field(*Form->Inspector, TInspectField::Hex32)->text(),
                 QStringLiteral("0x00000000"));
    }

    // The word as an address: with its name; a click on the link moves the disassembly
    // window over the image there, or opens one.
    void TheAddressLinkMovesADisassemblyWindow() {
        Open();
        QCOMPARE(Image->UserNames.SetName(0x100, "target"), std::string());
        ChooseDataInspector();
        Move(Qt::Key_Down, 4);
        QCOMPARE(Form->Cursor.CurrentAddress, Pointer);
        QLabel* link = Form->Inspector->AddressLink;
        QCOMPARE(link->text(), QStringLiteral("<a href=\"go\">0x00000100 &lt;target&gt;</a>"));

        // None open: one opens there.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
        const QList<TFormDis*> opened = Owner->findChildren<TFormDis*>();
        QCOMPARE(opened.size(), 1);
        QTRY_VERIFY(opened[0]->isVisible());
        QCOMPARE(opened[0]->View.CurrentAddress, 0x100u);
        QVERIFY(opened[0]->Image == Image);
        // Open: it moves, and no other opens.
        QTest::keyClick(opened[0]->Client, Qt::Key_Down);
        QCOMPARE(opened[0]->View.CurrentAddress, 0x104u);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
        QCOMPARE(Owner->findChildren<TFormDis*>().size(), 1);
        QCOMPARE(opened[0]->View.CurrentAddress, 0x100u);

        // Outside the image: no link.
        Activate(Form);
        Move(Qt::Key_Up, 4);
        QCOMPARE(link->text(), QStringLiteral("0x80FF1234"));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TDataInspectorTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DataInspectorTest.moc"
