// The disassembly window with the Structure option (Ctrl+5) and the functions window
// (Shift+F), driven by keys and clicks on real widgets offscreen: the analysis ends on its
// own thread and its texts, colours, rules and names are drawn; the references list adds
// the jump tables' entries; the symbol table shows the found names as found; the functions
// window filters, moves the disassembly window and follows callers and callees.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DisFixture.h"
#include "analysis/listing/StructureText.h"
#include "image/kinds/EffectiveNames.h"
#include "support/ModalScript.h"
#include "support/WindowAnswers.h"
#include "windows/dialogs/FormEnterText.h"
#include "windows/disview/FormFunctions.h"
#include "windows/disview/FormRefs.h"
#include "windows/disview/FormSymTab.h"
#include "windows/disview/FunctionRows.h"
#include "windows/disview/SymbolRows.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

constexpr std::uint32_t Base = ImageLow;
constexpr std::uint32_t A(std::uint32_t word) {
    return Base + 4 * word;
}
constexpr std::uint32_t Callee = A(6);
constexpr std::uint32_t Switch = A(10);
constexpr std::uint32_t Case = A(20);
constexpr std::uint32_t Table = A(22);
constexpr std::uint32_t JrRa = 0x03E00008;

// pc0 calls a function that builds an address and one that switches through a table of
// three entries, all leading to the same case.
std::map<std::uint32_t, std::uint32_t> SwitchProgram() {
    const std::uint32_t words[] = {
        JalTo(Callee), 0,
        JalTo(Switch), 0,
        JrRa,          0,
        0x3C048000,    0x24840100,
        JrRa,          0,                             // 6: LUI a0; ADDIU a0: 0x80000100
        0x24020003,    0,                             // 10: ADDIU v0, zr, 3
        0x3C038000,    0x24630000 | (Table & 0xFFFF), // LUI v1; ADDIU v1: the table
        0x00044080,    0x01034021,
        0x8D080000,    0,          // SLL, ADDU, LW
        0x01000008,    0,          // 18: JR t0
        JrRa,          0x24020001, // 20: the case
        Case,          Case,
        Case}; // 22: the table
    std::map<std::uint32_t, std::uint32_t> code;
    for (std::uint32_t i = 0; i < std::size(words); ++i)
        code[A(i)] = words[i];
    return code;
}

constexpr int BarLeft = 5;
constexpr int BarRight = 500;

// The top of the line at the address in the view area.
int LineY(const TFormDis& form, std::uint32_t address) {
    const std::uint32_t top = TopAddress(form.View.CurrentAddress, form.View.LineCount);
    return SignedDifference(address, top) / 4 * LineHeight;
}

// A key that is a menu item's shortcut: it works in the active window only.
void Shortcut(QWidget& window, QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QTest::keyClick(target, key, modifiers);
}

// Ctrl+5 and a wait for the analysis, which runs on its own thread.
void TurnStructureOn(TDisWindow& window) {
    TFormDis& form = *window.Form;
    // A window takes the option as the last one left it.
    if (form.Options.Structure) Shortcut(form, form.Client, Qt::Key_5, Qt::ControlModifier);
    QVERIFY(!form.Options.Structure);
    Shortcut(form, form.Client, Qt::Key_5, Qt::ControlModifier);
    QVERIFY(form.Options.Structure);
    QTRY_VERIFY(form.Structure->Current() != nullptr);
    QTRY_VERIFY(!window.Image->FoundNames.Empty());
}

// The row of the table shown at the point: double clicked as a user does.
void DoubleClickRow(QTableView& rows, int row) {
    const QPoint at = rows.visualRect(rows.model()->index(row, 0)).center();
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TStructureWindowTest : public QObject {
    Q_OBJECT
private slots:
    void OptionDrawsDataTablesRulesAndNames() {
        TDisWindow window(SwitchProgram());
        TFormDis& form = *window.Form;
        if (form.Options.Structure) Shortcut(form, form.Client, Qt::Key_5, Qt::ControlModifier);
        // Down to the table: the switch's start, its case and the table are all in view.
        for (int i = 0; i < 22; ++i)
            QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.CurrentAddress, Table);
        for (const std::uint32_t line : {Switch, Table})
            QVERIFY(LineY(form, line) >= 0 &&
                    LineY(form, line) + LineHeight <= window.View().height());
        const TColor teal = FromQColor(QColor::fromRgb(0x00, 0x80, 0x80));
        QCOMPARE(teal, TColor(StructureTextColor));
        const auto tableInk = [&] {
            return window.Count(teal, 270, LineY(form, Table), BarRight,
                                LineY(form, Table) + LineHeight);
        };
        const auto ruleAt = [&](std::uint32_t line) {
            return window.Count(clNavy, BarLeft, LineY(form, line), BarRight,
                                LineY(form, line) + 1);
        };
        QCOMPARE(tableInk(), 0);
        QCOMPARE(ruleAt(Switch), 0);

        TurnStructureOn(window);
        // The window drew what the analysis found once it ended.
        QTRY_VERIFY(tableInk() > 0);
        QVERIFY(ruleAt(Switch) > (BarRight - BarLeft) / 2);
        QCOMPARE(ruleAt(Switch + 4), 0);
        // A table's entry is a link that leads to its case.
        bool linked = false;
        for (std::int32_t i = 0; i < form.View.HotSpotCount; ++i) {
            const THotSpot& spot = form.View.HotSpots[static_cast<std::size_t>(i)];
            if (spot.LineAddress == Table) linked = spot.TargetAddress == Case;
        }
        QVERIFY(linked);

        // The references to the case: the table's three entries.
        QTest::keyClick(form.Client, Qt::Key_Up);
        QTest::keyClick(form.Client, Qt::Key_Up);
        QCOMPARE(form.View.CurrentAddress, Case);
        Shortcut(form, form.Client, Qt::Key_X);
        const auto lists = form.findChildren<TFormReferences*>();
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.front()->Lines->count(), 3);
        QVERIFY(lists.front()->Lines->item(0)->text().contains(QStringLiteral(".word 0x80000050")));
        QVERIFY(lists.front()->Lines->item(0)->text().startsWith(QStringLiteral("jtbl_800")));
        lists.front()->close();

        // Off again: the lines are plain words once more.
        Shortcut(form, form.Client, Qt::Key_5, Qt::ControlModifier);
        QVERIFY(!form.Options.Structure);
        QCOMPARE(ruleAt(Switch), 0);
        QCOMPARE(tableInk(), 0);
    }

    void FoundNamesInSymbolTableEnterAddressAndN() {
        TDisWindow window(SwitchProgram());
        TFormDis& form = *window.Form;
        TurnStructureOn(window);
        QTest::mouseClick(form.ButtonSymbolTable, Qt::LeftButton);
        const auto tables = form.findChildren<TFormSymbolTable*>();
        QCOMPARE(tables.size(), 1);
        TFormSymbolTable& table = *tables.front();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTest::keyClicks(table.EditFilter, QStringLiteral("func_80000018"));
        QCOMPARE(table.RowModel->rowCount(), 1);
        QCOMPARE(table.RowModel->data(table.RowModel->index(0, TSymbolRows::DescriptionColumn))
                     .toString(),
                 QStringLiteral("Found: function, 16 bytes"));
        // Enter goes there.
        QTest::keyClick(table.EditFilter, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, Callee);

        // Enter Address takes a found name, its digits of either case.
        TModalScript script({AddressAnswer(QStringLiteral("FUNC_80000028"))});
        QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
        QCOMPARE(form.View.CurrentAddress, Switch);

        // N starts with the found name; left as it is, it stays found; a name typed wins.
        QString offered;
        const auto answer = [&](const QString& typed) {
            return [&offered, typed](QWidget& modal) {
                auto* dialog = qobject_cast<TFormEnterText*>(&modal);
                if (!dialog) return modal.close(), void();
                offered = dialog->EditText->text();
                if (!typed.isEmpty()) {
                    dialog->EditText->selectAll();
                    QTest::keyClicks(dialog->EditText, typed);
                }
                QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            };
        };
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        script.Then(answer({}));
        QTest::keyClick(form.Client, Qt::Key_N, {}, 'n');
        QCOMPARE(offered, QStringLiteral("func_80000028"));
        QVERIFY(window.Image->UserNames.Empty());
        script.Then(answer(QStringLiteral("dispatch")));
        QTest::keyClick(form.Client, Qt::Key_N, {}, 'n');
        QCOMPARE(window.Image->UserNames.Name(Switch) ? *window.Image->UserNames.Name(Switch)
                                                      : std::string(),
                 std::string("dispatch"));
        QCOMPARE(EffectiveName(*window.Image, Switch, true), std::string_view("dispatch"));
        table.EditFilter->clear();
        QTRY_VERIFY(table.RowModel->RowOf(Switch) >= 0 &&
                    table.RowModel->data(table.RowModel->index(table.RowModel->RowOf(Switch), 0))
                            .toString() == QStringLiteral("dispatch"));
        table.close();
    }

    void FunctionsWindowFiltersMovesAndFollows() {
        TDisWindow window(SwitchProgram());
        TFormDis& form = *window.Form;
        // Shift+F opens it without the option: the window asks for the analysis itself.
        Shortcut(form, form.Client, Qt::Key_F, Qt::ShiftModifier);
        const auto opened = form.findChildren<TFormFunctions*>();
        QCOMPARE(opened.size(), 1);
        TFormFunctions& functions = *opened.front();
        QVERIFY(QTest::qWaitForWindowExposed(&functions));
        QTRY_VERIFY(form.Structure->Current() != nullptr);
        const auto& found = form.Structure->Current()->Functions();
        QTRY_COMPARE(functions.RowModel->rowCount(), static_cast<int>(found.size()));
        QVERIFY(found.size() >= 3);

        // The filter narrows the rows; Enter in it moves the disassembly window there.
        QTest::keyClicks(functions.EditFilter, QStringLiteral("0028"));
        QCOMPARE(functions.RowModel->rowCount(), 1);
        QCOMPARE(
            functions.RowModel->data(functions.RowModel->index(0, TFunctionRows::AddressColumn))
                .toString(),
            QStringLiteral("80000028"));
        QCOMPARE(functions.RowModel->data(functions.RowModel->index(0, TFunctionRows::SizeColumn))
                     .toUInt(),
                 48u);
        QTest::keyClick(functions.EditFilter, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, Switch);
        // A history jump: Back returns.
        Shortcut(form, form.Client, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form.View.CurrentAddress, Base);

        // All rows again; a double click on the callee's row goes there and lists its caller.
        functions.EditFilter->clear();
        QCOMPARE(functions.RowModel->rowCount(), static_cast<int>(found.size()));
        const int calleeRow =
            functions.RowModel->RowOf(*form.Structure->Current()->FunctionIndexAt(Callee));
        QCOMPARE(functions.RowModel
                     ->data(functions.RowModel->index(calleeRow, TFunctionRows::AddressColumn))
                     .toString(),
                 QStringLiteral("80000018"));
        DoubleClickRow(*functions.Rows, calleeRow);
        QCOMPARE(form.View.CurrentAddress, Callee);
        QCOMPARE(functions.Callers->count(), 1);
        QCOMPARE(functions.Calls->count(), 0);
        QVERIFY(functions.Callers->item(0)->text().endsWith(QStringLiteral("80000000")));

        // Following the caller: Enter on it moves there and makes it the current row,
        // whose calls are the callee and the switch.
        functions.Callers->setFocus();
        functions.Callers->setCurrentRow(0);
        QTest::keyClick(functions.Callers, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, Base);
        QCOMPARE(functions.Rows->currentIndex().row(),
                 functions.RowModel->RowOf(*form.Structure->Current()->FunctionIndexAt(Base)));
        QCOMPARE(functions.Calls->count(), 2);
        // A double click on a callee follows it too.
        const QRect second = functions.Calls->visualItemRect(functions.Calls->item(1));
        QTest::mouseClick(functions.Calls->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(functions.Calls->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(form.View.CurrentAddress, Switch);

        // An edit makes the analysis run again, and the rows follow it: the call of the
        // switch replaced with a NOP, the switch has no caller left.
        const int switchRow = functions.Rows->currentIndex().row();
        QCOMPARE(functions.Callers->count(), 1);
        const TProgramStructure* before = form.Structure->Current();
        QTest::mouseClick(functions.Callers->viewport(), Qt::LeftButton, {},
                          functions.Callers->visualItemRect(functions.Callers->item(0)).center());
        QTest::keyClick(functions.Callers, Qt::Key_Return);
        QCOMPARE(form.View.CurrentAddress, Base);
        QTest::keyClick(form.Client, Qt::Key_Down);
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.CurrentAddress, A(2));
        ChooseMenuItem(form, form.Edit1, form.ReplaceWithNop1);
        QTRY_VERIFY(form.Structure->Current() != before);
        QTRY_COMPARE(functions.Calls->count(), 1);
        (void)switchRow;

        // Escape closes it.
        functions.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&functions));
        QTest::keyClick(functions.Rows, Qt::Key_Escape);
        QTRY_VERIFY(form.findChildren<TFormFunctions*>().isEmpty());
    }
};

QTEST_MAIN(TStructureWindowTest)
#include "StructureWindowTest.moc"
