// The symbol table window over an image with names of every rank, on real widgets
// offscreen: one row per address with the name that wins, in address order; the filter
// as the user types into it; Enter and double clicks that move the disassembly window
// that opened it; rows that follow the names.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DisFixture.h"
#include "formats/symbols/Import.h"
#include "gui/Application.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "windows/dialogs/FormEnterText.h"
#include "windows/disview/FormSymTab.h"
#include "windows/disview/SymbolRows.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

void Import(TAccess& image, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const TImportOutcome outcome = ImportSymbols(image, {bytes, text.size()}, "names.sym");
    QVERIFY2(outcome.Imported, outcome.Message.c_str());
}

// A window over an image with header names (the load address and entry 80000000, the
// size 00022000, 0 for the rest), imported names and names of the user's own.
struct TNamedWindow : TDisWindow {
    TFormSymbolTable* Table = nullptr;

    TNamedWindow() {
        Import(*Image, "80000000 start\n"
                       "80000040 main\n"
                       "80000020 MainLoop\n"
                       "80000080 draw\n"
                       "80000060 vsync_main\n"
                       "90000000 far_away\n");
        QCOMPARE(Image->UserNames.SetName(0x80000040, "my_main"), "");
        QCOMPARE(Image->UserNames.SetName(0x80000100, "mine"), "");
        QTest::mouseClick(Form->ButtonSymbolTable, Qt::LeftButton);
        const auto tables = Form->findChildren<TFormSymbolTable*>();
        QVERIFY(tables.size() == 1 && QTest::qWaitForWindowExposed(tables.front()));
        Table = tables.front();
        Table->resize(Table->width(), 400);
    }

    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < Table->RowModel->rowCount(); ++row)
            names << Table->RowModel->RowText(row).section(u'\t', 0, 0);
        return names;
    }

    QPoint RowPoint(int row) const {
        return {Table->Rows->columnViewportPosition(1) + 5,
                Table->Rows->rowViewportPosition(row) + 5};
    }

    // Rows drawn with ink in the name column.
    int RowsDrawn() const {
        const QImage shown = Table->Rows->viewport()->grab().toImage();
        int drawn = 0;
        for (int row = 0; row < Table->RowModel->rowCount(); ++row) {
            const int top = Table->Rows->rowViewportPosition(row);
            bool ink = false;
            for (int y = top; y < top + Table->Rows->rowHeight(row) && y < shown.height(); ++y)
                for (int x = 0; x < Table->Rows->columnWidth(0); ++x)
                    ink = ink || FromQColor(shown.pixelColor(x, y)) == clGreen;
            drawn += ink;
        }
        return drawn;
    }
};

} // namespace

class TSymbolTableWindowTest : public QObject {
    Q_OBJECT
private slots:
    // One row per address, in rising address order, with the name that wins there and
    // where it came from.
    void RowsAreTheNamesThatWinInAddressOrder() {
        TNamedWindow window;
        QCOMPARE(window.Table->RowModel->RowText(0).section(u'\t', 1, 1),
                 QStringLiteral("00000000"));
        QCOMPARE(window.Names().mid(2), QStringList({"start", "MainLoop", "my_main", "vsync_main",
                                                     "draw", "mine", "far_away"}));
        QCOMPARE(window.Table->RowModel->RowText(2),
                 QStringLiteral("start\t80000000\tnames.sym:1"));
        QCOMPARE(window.Table->RowModel->RowText(4),
                 QStringLiteral("my_main\t80000040\tUser's name"));
        QCOMPARE(window.RowsDrawn(), 9);
    }

    // The filter narrows the list with every key typed, letters in either case alike;
    // emptied, it shows every row again.
    void FilterNarrowsTheListAsTheUserTypes() {
        TNamedWindow window;
        QLineEdit* filter = window.Table->EditFilter;
        QCOMPARE(QApplication::focusWidget(), filter);
        const struct {
            const char* Typed;
            QStringList Names;
        } steps[] = {
            {"M", {"MainLoop", "my_main", "vsync_main", "mine"}},
            {"MA", {"MainLoop", "my_main", "vsync_main"}},
            {"MaI", {"MainLoop", "my_main", "vsync_main"}},
            {"MAIN_", {}},
            {"_", {"t_size", "my_main", "vsync_main", "far_away"}},
        };
        for (const auto& step : steps) {
            filter->clear();
            QTest::keyClicks(filter, QString::fromLatin1(step.Typed));
            QCOMPARE(window.Names(), step.Names);
            QCOMPARE(window.RowsDrawn(), step.Names.size());
        }
        // Backspace back to nothing: every row.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(filter, Qt::Key_Backspace);
        QCOMPARE(window.Table->RowModel->rowCount(), 9);
        QCOMPARE(window.RowsDrawn(), 9);
    }

    // Enter in the filter goes to the first row left; Down moves into the list, where
    // Enter goes to the current row; a double click goes to the row clicked. An address
    // outside the image says "Out Of Range." and moves nothing.
    void EnterAndDoubleClickMoveTheDisassemblyWindow() {
        TNamedWindow window;
        TFormDis& form = *window.Form;
        TFormSymbolTable& table = *window.Table;
        TBeepCounter beeps;
        QTest::keyClicks(table.EditFilter, QStringLiteral("draw"));
        QTest::keyClick(table.EditFilter, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, 0x80000080u);
        QCOMPARE(form.ScrollBar1->Position(),
                 disview::ScrollPositionFor(0x80000080u, ImageLow, ImageHigh));

        table.EditFilter->clear();
        QTest::keyClicks(table.EditFilter, QStringLiteral("main"));
        QTest::keyClick(table.EditFilter, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), table.Rows);
        QCOMPARE(table.Rows->currentIndex().row(), 0);
        QTest::keyClick(table.Rows, Qt::Key_Down);
        QTest::keyClick(table.Rows, Qt::Key_Enter);
        QCOMPARE(form.View.CurrentAddress, 0x80000040u); // my_main

        // As the window system delivers a double click: a click, then the second press
        // as a double click, and its release.
        QTest::mouseClick(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(2));
        QCOMPARE(form.View.CurrentAddress, 0x80000040u);
        QTest::mouseDClick(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(2));
        QTest::mouseRelease(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(2));
        QCOMPARE(form.View.CurrentAddress, 0x80000060u); // vsync_main

        // A name outside the image says so in words, by Enter and by a double click alike.
        TMessageRecorder messages;
        table.EditFilter->clear();
        QTest::keyClicks(table.EditFilter, QStringLiteral("far"));
        QTest::keyClick(table.EditFilter, Qt::Key_Return);
        QCOMPARE(messages.Messages, std::vector<std::string>{"Out Of Range."});
        QCOMPARE(form.View.CurrentAddress, 0x80000060u);
        QTest::mouseClick(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(0));
        QTest::mouseDClick(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(0));
        QTest::mouseRelease(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(0));
        QCOMPARE(messages.Messages, (std::vector<std::string>{"Out Of Range.", "Out Of Range."}));
        QTest::keyClicks(table.EditFilter, QStringLiteral("nothing"));
        QTest::keyClick(table.EditFilter, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, 0x80000060u);
        QCOMPARE(messages.Messages.size(), std::size_t(2));
        QCOMPARE(beeps.Beeps, 0);
    }

    // A name given in the disassembly window shows in the list at its next paint, and the
    // current row stays on its address.
    void RowsFollowTheNames() {
        TNamedWindow window;
        TFormDis& form = *window.Form;
        TFormSymbolTable& table = *window.Table;
        QTest::mouseClick(table.Rows->viewport(), Qt::LeftButton, {}, window.RowPoint(6));
        QCOMPARE(table.RowModel->AddressOf(table.Rows->currentIndex().row()), 0x80000080u);

        TModalScript script({[](QWidget& modal) {
            auto* dialog = qobject_cast<TFormEnterText*>(&modal);
            QVERIFY(dialog);
            dialog->EditText->setText(QStringLiteral("a_new_name"));
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        }});
        form.activateWindow();
        QTest::keyClick(form.Client, Qt::Key_N); // at 80000000
        QVERIFY(script.Done());
        QTRY_COMPARE(window.Names().value(2), QStringLiteral("a_new_name"));
        QCOMPARE(table.RowModel->AddressOf(table.Rows->currentIndex().row()), 0x80000080u);
        QCOMPARE(table.Rows->selectionModel()->selectedRows().size(), 1);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TSymbolTableWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SymbolTableWindowTest.moc"
