// The enter-address dialog as the disassembly window uses it, and the symbol table
// window, on real widgets offscreen. Modal dialogs are answered from a timer.

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "DisFixture.h"
#include "dialogs/FormEntA.h"
#include "disview/FormSymTab.h"
#include "disview/model/DisNavigation.h"
#include "gui/Application.h"
#include "gui/PaintSurface.h"
#include "support/GuiRecorders.h"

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

// Rows of the symbol table window that show ink in each column: name (green, ending at
// x = 80), address (black, from 95) and description (blue, from 165).
int RowsWithInk(TFormSymbolTable& table, int rows) {
    const QImage& image = table.Surface->Image();
    int found = 0;
    for (int row = 0; row < rows; ++row) {
        int name = 0, address = 0, description = 0;
        for (int y = 20 * row; y < 20 * row + 16 && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const TColor color = FromQColor(image.pixelColor(x, y));
                if (x < 80 && color == clGreen) ++name;
                if (x >= 95 && x < 165 && color == clBlack) ++address;
                if (x >= 165 && color == clBlue) ++description;
            }
        }
        if (name > 0 && address > 0 && description > 0) ++found;
    }
    return found;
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
        QCOMPARE(dialog.EditAddress->maxLength(), 8);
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
        QCOMPARE(dialog.EditAddress->geometry(), QRect(144 + overflow, 8, 73, 24));
        QVERIFY(dialog.Label1->geometry().right() < dialog.EditAddress->x());
        QCOMPARE(dialog.geometry(), QRect(334, 200, 232 + overflow, 83));
        QCOMPARE(dialog.ButtonOK->geometry(), QRect(88, 48, 57, 25));
        QCOMPARE(dialog.ButtonCAncel->geometry(), QRect(160, 48, 57, 25));

        TFormSymbolTable table(nullptr);
        QCOMPARE(table.geometry(), QRect(298, 100, 371, 273));
        QCOMPARE(table.Surface->geometry(), QRect(0, 0, 371, 273));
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
        QCOMPARE(form.CurrentAddress, ImageLow + 4);
        QVERIFY(messages.Messages.empty());

        // Four digits count as if zeros stood before them: 00008001 lies below the image.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "8001");
            d.ButtonOK->click();
        });
        QCOMPARE(messages.Messages, std::vector<std::string>{"Out Of Range."});
        QCOMPARE(form.CurrentAddress, ImageLow + 4);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("80000004"));

        // Lower case is taken, the address is used unaligned, and Enter acts as OK.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "8000101e");
            QTest::keyClick(d.EditAddress, Qt::Key_Return);
        });
        QCOMPARE(form.CurrentAddress, 0x8000101Eu);
        QCOMPARE(form.LabelCurrent->text(), QStringLiteral("8000101E"));
        QCOMPARE(form.LabelAlignmentOffset->text(), QStringLiteral("2"));
        QCOMPARE(form.ScrollBar1->Position(), ScrollPositionFor(0x8000101E, ImageLow, ImageHigh));

        // Both ends of the image are in range.
        EnterAddress(form, [](TFormEnterAddress& d) {
            Type(d, "80022000");
            d.ButtonOK->click();
        });
        QCOMPARE(form.CurrentAddress, ImageHigh);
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
            QCOMPARE(form.CurrentAddress, ImageHigh);
        }
        QCOMPARE(messages.Messages.size(), std::size_t{1});
    }

    void EditBoxTakesEightCharactersAndSelectsThemOnFocus() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        EnterAddress(form, [](TFormEnterAddress& d) {
            // The text is selected, so typing replaces it.
            QTest::keyClicks(d.EditAddress, QStringLiteral("800000201"));
            QCOMPARE(d.EditAddress->text(), QStringLiteral("80000020"));
            d.ButtonOK->click();
        });
        QCOMPARE(form.CurrentAddress, 0x80000020u);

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
        QCOMPARE(RowsWithInk(*table, 3), 3);
        // Nothing below the third row.
        const QImage& shown = table->Surface->Image();
        const TColor face = ButtonFaceColor();
        for (int y = 60; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                QCOMPARE(FromQColor(shown.pixelColor(x, y)), face);
        // The name ends at x = 80 (an italic glyph may lean one pixel over), the address
        // starts at 95.
        int nameRight = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 95; ++x)
                if (FromQColor(shown.pixelColor(x, y)) == clGreen)
                    nameRight = std::max(nameRight, x);
        QVERIFY2(nameRight >= 75 && nameRight <= 80, qPrintable(QString::number(nameRight)));

        // Each press opens one more window.
        QVERIFY(OpenSymbolTable(form));
        QCOMPARE(form.findChildren<TFormSymbolTable*>().size(), qsizetype{2});
    }

    void SymbolTableAfterReadAgain() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        table->resize(table->width(), 420);
        table->FormPaint();
        QCOMPARE(window.Image->Symbols.Count(), 10);
        QCOMPARE(RowsWithInk(*table, 20), 10);

        // Read Again appends the ten header symbols once more; the table shows them at
        // its next paint.
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(window.Image->Symbols.Count(), 20);
        table->FormPaint();
        QCOMPARE(RowsWithInk(*table, 20), 20);
        QCOMPARE(form.CurrentAddress, ImageLow);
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
        QCOMPARE(form.HotSpotCount, 0);
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(form.HotSpotCount, 1);

        // A vanished file reaches the default error report; the window goes on.
        std::filesystem::remove(window.FileName);
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(reports, std::vector<std::string>{"File not found"});
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.CurrentAddress, ImageLow + 4);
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
        QCOMPARE(form.CurrentAddress, ImageHigh);
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        table->FormPaint();
        QCOMPARE(RowsWithInk(*table, 13), 13);
        form.Image.reset();
        table->Image.reset();
        QVERIFY(watched.expired());
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelpo"));
    TDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DialogsTest.moc"
