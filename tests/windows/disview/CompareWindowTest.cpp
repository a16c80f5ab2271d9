// Comparing on real widgets offscreen: File -> Compare With... and Compare with the File on
// Disk in both windows, the list of differing ranges that moves the window, the marks while
// it is open and their end when it closes, and the comparison made again after an edit.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <memory>

#include "DisFixture.h"
#include "base/hextext/HexText.h"
#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "support/ModalScript.h"
#include "windows/disview/AssembleField.h"
#include "windows/hexedit/FormHEd.h"
#include "windows/shell/FormPlaces.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

// File -> the item of that key, from the keyboard.
void ChooseFromFileMenu(TImageWindow& form, Qt::Key item) {
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu, form.File1);
    QTest::keyClick(menu, item);
}

QStringList Rows(const TFormPlaces& list) {
    QStringList rows;
    for (int row = 0; row < list.Rows->rowCount({}); ++row)
        rows << list.Rows->data(list.Rows->index(row), Qt::DisplayRole).toString();
    return rows;
}

// The background of the hex cell of the address in the view's top rows.
TColor HexCellBackground(TFormHexEdit& form, std::uint32_t address) {
    const QImage shot = form.Client->grab().toImage();
    const std::uint32_t offset = address - form.Cursor.TopAddress;
    return FromQColor(shot.pixelColor(hexgrid::HexCellX(static_cast<int>(offset % 16)) + 1,
                                      hexgrid::RowY(static_cast<int>(offset / 16)) + 1));
}

void Shoot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("KELPO_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

struct THexWindow {
    TTempDir Dir;
    std::shared_ptr<TAcFile> Image = std::make_shared<TAcFile>();
    TFormHexEdit Form;

    explicit THexWindow(const std::vector<std::uint8_t>& bytes) {
        Image->LoadFromFile(Dir.Write("a.bin", bytes));
        Form.Image = Image;
        Form.FileName = (Dir.Path() / "a.bin").string();
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
    }
};

} // namespace

class TCompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Another file: its ranges listed as kelpo-list --diff writes them; Enter moves the
    // cursor; the bytes are marked while the list is open.
    void HexEditorComparesWithAnotherFile() {
        std::vector<std::uint8_t> bytes(256, 0);
        THexWindow window(bytes);
        TFormHexEdit& form = window.Form;
        bytes[0x10] = 0xEE;
        for (std::size_t at = 0x20; at < 0x24; ++at)
            bytes[at] = 0x55;
        const std::string other = window.Dir.Write("b.bin", bytes);

        QVERIFY(HexCellBackground(form, 0x10) != clCompared);
        TModalScript script({ChooseFile(QString::fromStdString(other))});
        ChooseFromFileMenu(form, Qt::Key_M);
        QVERIFY(script.Done());
        QVERIFY(form.ComparedList && form.ComparedList->isVisible());
        TFormPlaces& list = *form.ComparedList;
        QVERIFY(
            list.windowTitle().startsWith(QLatin1String("Compared with b.bin: 2 ranges differ")));
        QCOMPARE(Rows(list), QStringList({"00000010 1 00 EE", "00000020 4 00000000 55555555"}));
        // Marked: the differing bytes only.
        QCOMPARE(HexCellBackground(form, 0x10), clCompared);
        QCOMPARE(HexCellBackground(form, 0x23), clCompared);
        QVERIFY(HexCellBackground(form, 0x11) != clCompared);
        QVERIFY(HexCellBackground(form, 0x24) != clCompared);
        Shoot(form, "bench-compare-hex.png");
        Shoot(list, "bench-compare-list.png");

        list.activateWindow();
        QTest::keyClick(list.Lines, Qt::Key_Down);
        QTest::keyClick(list.Lines, Qt::Key_Return);
        QCOMPARE(form.Cursor.CurrentAddress, 0x20u);
        QVERIFY(list.isVisible());

        // Closed: the comparison ends and the marks go.
        list.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&list));
        QTest::keyClick(list.Lines, Qt::Key_Escape);
        QTRY_VERIFY(!form.ComparedList);
        QVERIFY(HexCellBackground(form, 0x10) != clCompared);
    }

    // The file on disk: what was typed differs, and a new edit is listed at once.
    void HexEditorShowsWhatWasEdited() {
        THexWindow window(std::vector<std::uint8_t>(256, 0));
        TFormHexEdit& form = window.Form;
        ChooseFromFileMenu(form, Qt::Key_D);
        QVERIFY(form.ComparedList);
        TFormPlaces& list = *form.ComparedList;
        QCOMPARE(list.Rows->rowCount({}), 0);
        QVERIFY(list.Note->isVisible());
        QCOMPARE(list.Note->text(), QStringLiteral("No byte differs."));

        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QTest::keyClicks(&form, QStringLiteral("4142"));
        QCOMPARE(Rows(list), QStringList({"00000000 2 4142 0000"}));
        QVERIFY(!list.Note->isVisible());
        QCOMPARE(HexCellBackground(form, 0x01), clCompared);
        // Undone: the list follows.
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Rows(list), QStringList({"00000000 1 41 00"}));
    }

    // The disassembly window marks the lines that hold a differing byte and goes to the
    // line of a range.
    void DisassemblyWindowMarksLines() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(form.Client, Qt::Key_Down);
        const std::uint32_t edited = form.View.CurrentAddress;
        // The field opens with its text selected: typing replaces it.
        QTest::keyClick(form.Client, Qt::Key_A);
        QTest::keyClicks(form.AssembleField->Edit, QStringLiteral("LI a0, 0x1234"));
        QTest::keyClick(form.AssembleField->Edit, Qt::Key_Return);
        QTest::keyClick(form.Client, Qt::Key_Down);
        QTest::keyClick(form.Client, Qt::Key_Down);

        ChooseFromFileMenu(form, Qt::Key_D);
        QVERIFY(form.ComparedList);
        TFormPlaces& list = *form.ComparedList;
        QCOMPARE(list.Rows->rowCount({}), 1);
        QVERIFY(Rows(list).first().startsWith(QString::fromLatin1(HexText8(edited).c_str())));
        // The line two above the current one is marked, its neighbours not.
        constexpr int CurrentLineTop = 180;
        // Right of any text, inside the line's bar.
        constexpr int MarkX = 490;
        const int editedTop = CurrentLineTop - 2 * LineHeight;
        QCOMPARE(window.Pixel(MarkX, editedTop + 2), clCompared);
        QVERIFY(window.Pixel(MarkX, editedTop - LineHeight + 2) != clCompared);
        QVERIFY(window.Pixel(MarkX, editedTop + LineHeight + 2) != clCompared);
        Shoot(form, "bench-compare-dis.png");

        list.activateWindow();
        QTest::keyClick(list.Lines, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, edited);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TCompareWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CompareWindowTest.moc"
