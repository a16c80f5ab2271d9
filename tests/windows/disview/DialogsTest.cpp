// The enter-address dialog as the disassembly window uses it, and the symbol table
// window, on real widgets offscreen. Modal dialogs are answered from a timer.

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>

#include "DisFixture.h"
#include "gui/Application.h"
#include "gui/PaintSurface.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/disview/FormSymTab.h"
#include "windows/disview/SymbolRows.h"
#include "windows/disview/model/DisNavigation.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

// Runs the answer on the enter-address dialog as soon as it is shown modally.
void AnswerDialog(std::function<void(TFormEnterAddress&)> answer, bool* answered) {
    QTimer::singleShot(0, [answer = std::move(answer), answered] {
        auto* dialog = qobject_cast<TFormEnterAddress*>(QApplication::activeModalWidget());
        if (!dialog) return;
        *answered = true;
        answer(*dialog);
    });
}

// Opens the dialog through the window's button and answers it; returns the text the
// dialog showed when it opened.
QString EnterAddress(TFormDis& form, const std::function<void(TFormEnterAddress&)>& answer) {
    bool answered = false;
    QString shown;
    AnswerDialog(
        [&](TFormEnterAddress& dialog) {
            shown = dialog.EditAddress->text();
            answer(dialog);
        },
        &answered);
    QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
    if (!answered) qWarning("the dialog never came");
    return shown;
}

void Type(TFormEnterAddress& dialog, const char* text) {
    dialog.EditAddress->selectAll();
    QTest::keyClicks(dialog.EditAddress, QString::fromLatin1(text));
}

// Rows of the symbol table window that show ink in each column's colour: name green,
// address black, description blue.
int RowsWithInk(TFormSymbolTable& table, int rows) {
    QTableView& list = *table.Rows;
    const QImage image = list.viewport()->grab().toImage();
    const TColor colors[] = {clGreen, clBlack, clBlue};
    int found = 0;
    for (int row = 0; row < rows; ++row) {
        const int top = list.rowViewportPosition(row);
        if (top < 0) continue;
        int inked = 0;
        for (int column = 0; column < 3; ++column) {
            const int left = list.columnViewportPosition(column);
            int ink = 0;
            for (int y = top; y < top + list.rowHeight(row) && y < image.height(); ++y)
                for (int x = left; x < left + list.columnWidth(column) && x < image.width(); ++x)
                    ink += FromQColor(image.pixelColor(x, y)) == colors[column];
            inked += ink > 0;
        }
        if (inked == 3) ++found;
    }
    return found;
}

// The rows of the list as the image's table holds them.
QStringList RowTexts(const TFormSymbolTable& table) {
    QStringList rows;
    for (int row = 0; row < table.RowModel->rowCount(); ++row)
        rows << table.RowModel->RowText(row);
    return rows;
}

// Clicks the row at the list's left column, with the keys held.
void ClickRow(TFormSymbolTable& table, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTableView& list = *table.Rows;
    const QPoint at(list.columnViewportPosition(1) + 5, list.rowViewportPosition(row) + 5);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, at);
}

TFormSymbolTable* OpenSymbolTable(TFormDis& form) {
    const auto before = form.findChildren<TFormSymbolTable*>().size();
    QTest::mouseClick(form.ButtonSymbolTable, Qt::LeftButton);
    const auto tables = form.findChildren<TFormSymbolTable*>();
    if (tables.size() != before + 1) return nullptr;
    TFormSymbolTable* table = tables.back();
    if (!QTest::qWaitForWindowExposed(table)) return nullptr;
    return table;
}

} // namespace

class TDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void DialogLayout() {
        TFormEnterAddress dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Address"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Enter an address to view:"));
        QCOMPARE(dialog.EditAddress->text(), QStringLiteral("00000000"));
        QCOMPARE(dialog.EditAddress->maxLength(), 64); // room for a name
        QCOMPARE(dialog.ButtonOK->text(), QStringLiteral("OK"));
        QVERIFY(dialog.ButtonOK->isDefault());
        QCOMPARE(dialog.ButtonCAncel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.Accepted, false);
        // Designed outer bounds less the frame and caption; controls in the window's face.
        // The caption shows its whole text, colon included: where the face standing in for
        // the designed one is wider, the edit box moves right by the overflow and the
        // dialog widens by as much.
        QCOMPARE(QFontInfo(dialog.font()).pixelSize(), 11);
        const int caption = dialog.Label1->fontMetrics().horizontalAdvance(dialog.Label1->text());
        const int overflow = std::max(0, caption - 120);
        QCOMPARE(dialog.Label1->geometry(), QRect(16, 16, std::max(120, caption), 13));
        // The edit box shows a name of 24 characters; the dialog and its buttons make room.
        const int editWidth = dialog.EditAddress->width();
        QVERIFY(editWidth >=
                dialog.EditAddress->fontMetrics().horizontalAdvance(QString(24, u'W')));
        const int growth = editWidth - 73;
        QCOMPARE(dialog.EditAddress->geometry(), QRect(144 + overflow, 8, editWidth, 24));
        QVERIFY(dialog.Label1->geometry().right() < dialog.EditAddress->x());
        QCOMPARE(dialog.geometry(), QRect(334, 200, 232 + overflow + growth, 83));
        QCOMPARE(dialog.ButtonOK->geometry(), QRect(88 + growth, 48, 57, 25));
        QCOMPARE(dialog.ButtonCAncel->geometry(), QRect(160 + growth, 48, 57, 25));

        TFormSymbolTable table(nullptr);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.geometry(), QRect(298, 100, 371, 273));
        // The filter field across the top, the list below it to the window's edges.
        const int filterHeight = table.EditFilter->height();
        QCOMPARE(table.EditFilter->geometry(), QRect(0, 0, 371, filterHeight));
        QCOMPARE(table.Rows->geometry(), QRect(0, filterHeight, 371, 273 - filterHeight));
        QCOMPARE(QFontInfo(table.font()).pixelSize(), 11);
    }

    void EnterAddressMovesOrRefuses() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        TMessageRecorder messages;

        // OK without editing keeps the current address, and the dialog showed it.
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(EnterAddress(form, [](TFormEnterAddress& d) { d.ButtonOK->click(); }),
                 QStringLiteral("80000004"));
        QCOMPARE(form.View.CurrentAddress, ImageLow + 4);
        QVERIFY(messages.Messages.empty());

        // Four digits count as if zeros stood before them: 00008001 lies below the image.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "8001");
            d.ButtonOK->click();
        });
        QCOMPARE(messages.Messages, std::vector<std::string>{"Out Of Range."});
        QCOMPARE(form.View.CurrentAddress, ImageLow + 4);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("80000004"));

        // Lower case is taken, the address is used unaligned, and Enter acts as OK.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "8000101e");
            QTest::keyClick(d.EditAddress, Qt::Key_Return);
        });
        QCOMPARE(form.View.CurrentAddress, 0x8000101Eu);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("8000101E"));
        QCOMPARE(form.LabelAlignmentOffset->text(), QStringLiteral("2"));
        QCOMPARE(form.ScrollBar1->Position(), ScrollPositionFor(0x8000101E, ImageLow, ImageHigh));

        // Both ends of the image are in range.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "80022000");
            d.ButtonOK->click();
        });
        QCOMPARE(form.View.CurrentAddress, ImageHigh);
        QCOMPARE(messages.Messages.size(), std::size_t{1});

        // Cancel, Esc and the close box change nothing.
        const std::function<void(TFormEnterAddress&)> cancels[] = {
            [](TFormEnterAddress& d) {
                Type(d, "80000010");
                d.ButtonCAncel->click();
            },
            [](TFormEnterAddress& d) {
                Type(d, "80000010");
                QTest::keyClick(d.EditAddress, Qt::Key_Escape);
            },
            [](TFormEnterAddress& d) {
                Type(d, "80000010");
                d.close();
            },
        };
        for (const auto& cancel : cancels) {
            EnterAddress(form, cancel);
            QCOMPARE(form.View.CurrentAddress, ImageHigh);
        }
        QCOMPARE(messages.Messages.size(), std::size_t{1});
    }

    void EditBoxTakesSixtyFourCharactersAndSelectsThemOnFocus() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        EnterAddress(form, [](TFormEnterAddress& d) {
            // The text is selected, so typing replaces it.
            QTest::keyClicks(d.EditAddress, QStringLiteral("80000020"));
            QCOMPARE(d.EditAddress->text(), QStringLiteral("80000020"));
            d.ButtonOK->click();
        });
        QCOMPARE(form.View.CurrentAddress, 0x80000020u);
        // A name longer than the box keeps its first 64 characters.
        EnterAddress(form, [](TFormEnterAddress& d) {
            QTest::keyClicks(d.EditAddress, QString(70, QLatin1Char('n')));
            QCOMPARE(d.EditAddress->text(), QString(64, QLatin1Char('n')));
            d.ButtonCAncel->click();
        });
        QCOMPARE(form.View.CurrentAddress, 0x80000020u);

        // An emptied box gives address 0: out of range here.
        TMessageRecorder messages;
        EnterAddress(form, [](TFormEnterAddress& d) {
            d.EditAddress->clear();
            d.ButtonOK->click();
        });
        QCOMPARE(messages.Messages, std::vector<std::string>{"Out Of Range."});
    }

    void SymbolTableRows() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        // A raw-style table of three symbols, one with a long description.
        auto image = std::make_shared<TAcFilePSE>();
        image->Symbols.Add(0x80000000, "start", "Entry");
        image->Symbols.Add(0x80000010, "loop", "Main loop of the program, running past the edge");
        image->Symbols.Add(0x12345678, "data", "Data");
        form.Image = image;

        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        QCOMPARE(table->windowTitle(), QStringLiteral("Symbol Table"));
        QCOMPARE(table->parent(), &form);
        QVERIFY(!table->isModal());
        // One row per address, in address order.
        QCOMPARE(RowTexts(*table),
                 QStringList({"data\t12345678\tData", "start\t80000000\tEntry",
                              "loop\t80000010\tMain loop of the program, running past the edge"}));
        QCOMPARE(table->RowModel->headerData(0, Qt::Horizontal).toString(), "Name");
        QCOMPARE(table->RowModel->headerData(1, Qt::Horizontal).toString(), "Address");
        QCOMPARE(table->RowModel->headerData(2, Qt::Horizontal).toString(), "Description");
        QCOMPARE(RowsWithInk(*table, 3), 3);
        QCOMPARE(table->Rows->rowHeight(0), 20);
        // Nothing below the third row: the list shows on the window's own background.
        const QImage shown = table->Rows->viewport()->grab().toImage();
        const TColor face = ButtonFaceColor();
        for (int y = table->Rows->rowViewportPosition(2) + 20; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                QCOMPARE(FromQColor(shown.pixelColor(x, y)), face);
        // Names end at their column's right edge, whatever their length.
        const int nameEdge = table->Rows->columnWidth(0);
        for (int row = 0; row < 3; ++row) {
            int nameRight = 0;
            const int top = table->Rows->rowViewportPosition(row);
            for (int y = top; y < top + 20; ++y)
                for (int x = 0; x < nameEdge; ++x)
                    if (FromQColor(shown.pixelColor(x, y)) == clGreen)
                        nameRight = std::max(nameRight, x);
            QVERIFY2(nameRight >= nameEdge - 10 && nameRight < nameEdge,
                     qPrintable(QString::number(nameRight)));
        }

        // Each press opens one more window.
        QVERIFY(OpenSymbolTable(form));
        QCOMPARE(form.findChildren<TFormSymbolTable*>().size(), qsizetype{2});
    }

    // More rows than the window holds: the list scrolls, by its scroll bar, the wheel and
    // the keys; a taller window shows more of them.
    void SymbolTableScrollsAndResizes() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        auto image = std::make_shared<TAcFilePSE>();
        for (std::uint32_t i = 0; i < 60; ++i)
            image->Symbols.Add(0x80000000 + 4 * i, "sym" + std::to_string(i), "Symbol");
        form.Image = image;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        QTableView& list = *table->Rows;
        QScrollBar* bar = list.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(list.rowAt(0), 0);
        QVERIFY(list.rowAt(list.viewport()->height() - 1) < 20);

        const QPoint at(50, 50);
        QWheelEvent wheel(at, list.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.viewport(), &wheel);
        QVERIFY(bar->value() > 0);
        QVERIFY(list.rowAt(0) > 0);
        ClickRow(*table, list.rowAt(20));
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.currentIndex().row(), 59);
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list.rowAt(list.viewport()->height() - 1), 59);
        QVERIFY(list.rowViewportPosition(59) + 20 <= list.viewport()->height());
        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        ClickRow(*table, 0, Qt::ControlModifier); // no row selected, each drawn in its colours
        QVERIFY(list.selectionModel()->selectedRows().isEmpty());

        // Resizable: the list follows the window, and a window tall enough for every row
        // needs no scroll bar.
        QVERIFY(table->minimumSize().height() < 100 && table->maximumSize().height() > 2000);
        table->resize(500, 60 * 20 + 60);
        QTRY_COMPARE(list.size(), table->size() - QSize(0, table->EditFilter->height()));
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(RowsWithInk(*table, 60), 60);
    }

    // Rows are selected with the mouse and the keys; Ctrl+C copies the selected ones as
    // text, top row first, a tab between the columns and a line feed after each row.
    void SymbolTableCopiesTheSelectedRows() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        auto image = std::make_shared<TAcFilePSE>();
        image->Symbols.Add(0x80000000, "start", "Entry");
        image->Symbols.Add(0x80000010, "loop", "Main loop");
        image->Symbols.Add(0x12345678, "data", "Data");
        image->Symbols.Add(0x80000000, "twice", "Same address");
        form.Image = image;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));

        // Nothing selected: nothing copied.
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // Rows in address order, one per address with the name added last there.
        ClickRow(*table, 2);
        ClickRow(*table, 0, Qt::ShiftModifier);
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("data\t12345678\tData\n"
                                                   "twice\t80000000\tSame address\n"
                                                   "loop\t80000010\tMain loop\n"));
        ClickRow(*table, 1, Qt::ControlModifier);
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("data\t12345678\tData\n"
                                                   "loop\t80000010\tMain loop\n"));
        ClickRow(*table, 1);
        QTest::keyClick(table->Rows, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("twice\t80000000\tSame address\n"
                                                   "loop\t80000010\tMain loop\n"));
        QTest::keyClick(table->Rows, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text().count(u'\n'), 3);
        QVERIFY(clipboard->text().startsWith(QStringLiteral("data\t12345678\tData\n")));
    }

    void SymbolTableAfterReadAgain() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        table->resize(table->width(), 500);
        QCOMPARE(window.Image->Symbols.Count(), 10);
        // The ten header values stand at three addresses: the load address and entry, the
        // size, and 0 for the rest.
        QTRY_COMPARE(RowsWithInk(*table, 20), 3);
        const QStringList before = RowTexts(*table);
        QCOMPARE(before.size(), 3);

        // Read Again appends the ten header symbols once more, here with another entry
        // point; the list shows its address at its next paint, the others once each still.
        std::vector<std::uint8_t> text(ImageSpan, 0);
        window.Dir.Write("game.exe", MakePsxExe(ImageLow, ImageSpan, text, ImageLow + 0x40));
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(window.Image->Symbols.Count(), 20);
        table->Rows->viewport()->update();
        QTRY_COMPARE(table->RowModel->rowCount(), 4);
        QCOMPARE(RowsWithInk(*table, 20), 4);
        QVERIFY(RowTexts(*table).contains(QStringLiteral("pc0\t80000040\tProgram Counter")));
        QCOMPARE(form.View.CurrentAddress, ImageLow);
    }

    void ReadAgainShowsTheFileAndReportsItsErrors() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        kelpo::testing::TReportRecorder recorder;
        const std::vector<std::string>& reports = recorder.Reports;

        // The file's new bytes show after Read Again: a JAL link appears on the current line.
        std::vector<std::uint8_t> text(ImageSpan, 0);
        PutLong(text, 0, JalTo(ImageLow + 0x40));
        window.Dir.Write("game.exe", MakePsxExe(ImageLow, ImageSpan, text, ImageLow));
        QCOMPARE(form.View.HotSpotCount, 0);
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(form.View.HotSpotCount, 1);

        // A vanished file reaches the default error report; the window goes on.
        std::filesystem::remove(window.FileName);
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(reports, std::vector<std::string>{"File not found"});
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.CurrentAddress, ImageLow + 4);
    }

    // The symbol table names its image, opens over the disassembly window that asked for
    // it, and closes with Escape, from the filter and from the list alike; the address
    // dialog opens over its window too.
    void ToolWindowsNameTheirImageOpenOverTheirWindowAndCloseWithEscape() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        form.FileName = window.FileName;
        form.move(140, 30);
        for (QWidget* escapeFrom :
             {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(form.Client)}) {
            TFormSymbolTable* table = OpenSymbolTable(form);
            QVERIFY(table);
            QCOMPARE(table->windowTitle(), QStringLiteral("Symbol Table - game.exe"));
            // Centred on it, to the pixel or two a frame and an odd size take.
            QVERIFY((table->frameGeometry().center() - form.frameGeometry().center())
                        .manhattanLength() <= 4);
            table->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(table));
            QTest::keyClick(escapeFrom ? static_cast<QWidget*>(table->Rows) : table->EditFilter,
                            Qt::Key_Escape);
            QVERIFY(!table->isVisible());
        }
        QPoint dialogCentre;
        TModalScript script({[&](QWidget& modal) {
            dialogCentre = modal.frameGeometry().center();
            modal.close();
        }});
        QTest::mouseClick(form.ButtonGoto, Qt::LeftButton);
        QVERIFY(script.Done());
        QVERIFY((dialogCentre - form.frameGeometry().center()).manhattanLength() <= 4);
    }

    // A name longer than the symbol column shows only its end there; resting the pointer
    // on the column shows the whole name.
    void TheSymbolColumnShowsAWholeNameAsItsTip() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        const std::string name = "a_name_far_too_long_for_the_symbol_column";
        QCOMPARE(form.Image->UserNames.SetName(ImageLow + 4, name), "");
        form.FormPaint();
        const int y = LineTop(form.View.LineCount / 2 + 1) + 5;
        const QPoint at = TDisWindow::InClient(30, y);
        QHelpEvent tip(QEvent::ToolTip, at, form.Client->mapToGlobal(at));
        QApplication::sendEvent(form.Client, &tip);
        QTRY_COMPARE(QToolTip::text(), QString::fromStdString(name));
        // Past the column, or on a line without a name, there is no tip.
        const QPoint past = TDisWindow::InClient(200, y);
        QHelpEvent none(QEvent::ToolTip, past, form.Client->mapToGlobal(past));
        QApplication::sendEvent(form.Client, &none);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void WindowKeepsItsImageWhenTheOwnerDropsIt() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        std::weak_ptr<TAccess> watched = window.Image;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        // The main window replaces its image: this window shares the old one and goes on.
        window.Image.reset();
        QVERIFY(!watched.expired());
        QTest::keyClick(form.Client, Qt::Key_End);
        QCOMPARE(form.View.CurrentAddress, ImageHigh);
        QCOMPARE(form.Image->UserNames.SetName(ImageLow + 8, "mine"), "");
        table->resize(table->width(), 500);
        QTRY_COMPARE(table->RowModel->rowCount(), 4);
        QCOMPARE(RowsWithInk(*table, 20), 4);
        form.Image.reset();
        table->Image.reset();
        QVERIFY(watched.expired());
        // A list whose image is gone shows no rows, and goes on.
        table->Rows->viewport()->update();
        QTRY_COMPARE(table->RowModel->rowCount(), 0);
        QTest::keyClick(table->Rows, Qt::Key_C, Qt::ControlModifier);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelpo"));
    TDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DialogsTest.moc"
