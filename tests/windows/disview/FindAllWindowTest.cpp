// Find All on real widgets offscreen, in both windows: the Find dialog's Find All button
// lists every hit in a window that stays open; Enter and a double click on a line go to
// its hit; above the limit the list says so and holds the first hits.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "DisFixture.h"
#include "analysis/listing/Listing.h"
#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "r3000/decoder/R3000.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "windows/dialogs/FormFind.h"
#include "windows/hexedit/FormHEd.h"
#include "windows/shell/FormPlaces.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

// The find dialog answered with the text and kind, then Find All clicked.
TModalScript::TAnswer FindAllAnswer(const QString& text, QRadioButton* TFormFind::*kind) {
    return [=](QWidget& modal) {
        auto* dialog = qobject_cast<TFormFind*>(&modal);
        if (!dialog) return modal.close(), void();
        dialog->EditText->selectAll();
        QTest::keyClicks(dialog->EditText, text);
        QTest::mouseClick(dialog->*kind, Qt::LeftButton, {}, QPoint(5, 9));
        QTest::mouseClick(dialog->ButtonFindAll, Qt::LeftButton);
    };
}

void Shortcut(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QTest::keyClick(window, key, modifiers);
}

void FindAll(QWidget* window, const QString& text, QRadioButton* TFormFind::*kind) {
    TModalScript script({FindAllAnswer(text, kind)});
    Shortcut(window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(script.Done());
}

QString RowText(const TFormPlaces& list, int row) {
    return list.Rows->data(list.Rows->index(row), Qt::DisplayRole).toString();
}

// The middle of a row of the list, in its viewport's pixels.
QPoint RowPoint(const TFormPlaces& list, int row) {
    return list.Lines->visualRect(list.Rows->index(row)).center();
}

void Shoot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("KELPO_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

class TFindAllWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Bytes in the hex editor: the hex rows of the hits; Enter and a double click go to
    // them and the list stays; Find Next goes on from the hit chosen.
    void HexEditorListsEveryHit() {
        TTempDir files;
        std::vector<std::uint8_t> bytes(1024, 0x11);
        for (const std::size_t at : {0x10u, 0x123u, 0x300u}) {
            bytes[at] = 0xDE;
            bytes[at + 1] = 0xAD;
        }
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(files.Write("sample.bin", bytes));
        TFormHexEdit form;
        form.Image = image;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        FindAll(&form, QStringLiteral("DE AD"), &TFormFind::RadioBytes);
        QVERIFY(form.FoundAll && form.FoundAll->isVisible());
        TFormPlaces& list = *form.FoundAll;
        QVERIFY(list.windowTitle().startsWith(QLatin1String("Find All: 3 hits")));
        QVERIFY(!list.Note->isVisible());
        QCOMPARE(list.Rows->rowCount({}), 3);
        QCOMPARE(RowText(list, 0), QStringLiteral("00000010  DE AD 11 11 11 11 11 11 11 11 11 "
                                                  "11 11 11 11 11  ................"));
        QVERIFY(RowText(list, 2).startsWith(QLatin1String("00000300  DE AD")));
        Shoot(list, "bench-find-all.png");

        // Enter on the second line.
        list.activateWindow();
        QTest::keyClick(list.Lines, Qt::Key_Down);
        QTest::keyClick(list.Lines, Qt::Key_Return);
        QCOMPARE(form.Cursor.CurrentAddress, 0x123u);
        QVERIFY(list.isVisible());
        // A double click on the third.
        const QPoint third = RowPoint(list, 2);
        QTest::mouseClick(list.Lines->viewport(), Qt::LeftButton, {}, third);
        QTest::mouseDClick(list.Lines->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(form.Cursor.CurrentAddress, 0x300u);
        QVERIFY(list.isVisible());
        // Find Next goes on from there, round to the first.
        Shortcut(&form, Qt::Key_F3);
        QCOMPARE(form.Cursor.CurrentAddress, 0x10u);

        // Nothing found: said, and no new list.
        TMessageRecorder messages;
        FindAll(&form, QStringLiteral("77 77"), &TFormFind::RadioBytes);
        QCOMPARE(messages.Messages, std::vector<std::string>{"Not found."});
    }

    // Instructions in the disassembly window: the listing lines of the hits.
    void DisassemblyWindowListsListingLines() {
        TDisWindow window({{ImageLow + 0x10, JalTo(ImageLow + 0x40)},
                           {ImageLow + 0x80, JalTo(ImageLow + 0x44)},
                           {ImageLow + 0x1000, JalTo(ImageLow + 0x48)}});
        TFormDis& form = *window.Form;
        FindAll(&form, QStringLiteral("jal"), &TFormFind::RadioInstruction);
        QVERIFY(form.FoundAll);
        TFormPlaces& list = *form.FoundAll;
        QCOMPARE(list.Rows->rowCount({}), 3);
        TR3000 decoder;
        std::string line;
        for (const std::uint32_t address : {ImageLow + 0x10, ImageLow + 0x80, ImageLow + 0x1000}) {
            BuildListingLine(line, *window.Image, decoder, address, form.Options);
            const int row = address == ImageLow + 0x10 ? 0 : address == ImageLow + 0x80 ? 1 : 2;
            QCOMPARE(RowText(list, row), QString::fromLatin1(line.c_str()));
        }
        list.activateWindow();
        QTest::keyClick(list.Lines, Qt::Key_End);
        QTest::keyClick(list.Lines, Qt::Key_Enter);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 0x1000);
    }

    // Above the limit: said above the list, which holds the first 10,000.
    void AboveTheLimitTheFirstAreListed() {
        TTempDir files;
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(files.Write("zeros.bin", std::vector<std::uint8_t>(30'000, 0)));
        TFormHexEdit form;
        form.Image = image;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        FindAll(&form, QStringLiteral("00 00"), &TFormFind::RadioBytes);
        QVERIFY(form.FoundAll);
        TFormPlaces& list = *form.FoundAll;
        QVERIFY(list.Note->isVisible());
        QCOMPARE(list.Note->text(),
                 QStringLiteral("More than 10,000 hits: the first 10,000 are listed."));
        QCOMPARE(list.Rows->rowCount({}), 10'000);
        QVERIFY(RowText(list, 9'999).startsWith(QLatin1String("0000270F ")));
        // A second Find All reuses the list.
        FindAll(&form, QStringLiteral("00"), &TFormFind::RadioBytes);
        QCOMPARE(form.findChildren<TFormPlaces*>().size(), 1);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TFindAllWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FindAllWindowTest.moc"
