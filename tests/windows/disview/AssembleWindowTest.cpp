// The disassembly window's assembler on real widgets offscreen: A, or Edit -> Assemble...,
// opens a field over the current line with its decoded text; Enter writes what assembles as
// one action, says what is wrong and where otherwise, and Escape leaves the image alone.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "DisFixture.h"
#include "gui/Application.h"
#include "windows/disview/AssembleField.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

constexpr std::uint32_t Jal = ImageLow + 0x10;
constexpr std::uint32_t Target = ImageLow + 0x40;

std::uint32_t WordAt(const TAccess& image, std::uint32_t address) {
    std::uint32_t word = 0;
    for (std::uint32_t k = 0; k < 4; ++k)
        word |= static_cast<std::uint32_t>(image.ReadByte(address + k)) << (8 * k);
    return word;
}

void GoDown(TFormDis& form, int lines) {
    for (int i = 0; i < lines; ++i)
        QTest::keyClick(form.Client, Qt::Key_Down);
}

// Replaces the field's text by typing, as a user does.
void Retype(TAssembleField& field, const QString& text) {
    QTest::keyClick(field.Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field.Edit, Qt::Key_Delete);
    QTest::keyClicks(field.Edit, text);
}

// When KELPO_SHOT_DIR names a folder, the window as it is drawn goes there as a PNG.
void Shoot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("KELPO_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

class TAssembleWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The field shows the decoded text alone, also with names in operands on; Enter writes
    // the four bytes, which one Undo takes back.
    void AWritesWhatAssemblesAsOneAction() {
        TDisWindow window(std::map<std::uint32_t, std::uint32_t>{{Jal, JalTo(Target)}});
        TFormDis& form = *window.Form;
        TAccess& image = *window.Image;
        QCOMPARE(image.UserNames.SetName(Target, "target"), std::string());
        form.ViewOptions1[3]->trigger(); // Names in Operands
        GoDown(form, 4);
        QCOMPARE(form.View.CurrentAddress, Jal);

        QTest::keyClick(form.Client, Qt::Key_A);
        QVERIFY(form.AssembleField && form.AssembleField->isVisible());
        TAssembleField& field = *form.AssembleField;
        QCOMPARE(field.Edit->text(), QStringLiteral("JAL 0x80000040"));
        QVERIFY(field.Edit->hasFocus());
        Shoot(form, "bench-assemble.png");

        struct TCase {
            const char* Typed;
            std::uint32_t Word;
        } const cases[] = {
            {"addiu $a0, zr, 5", 0x24040005}, {"MOVE a0, s2", 0x02402021},
            {"b target", 0x1000000B}, // (0x40 - 0x14) / 4
            {"JAL 0x80000100", 0x0C000040},   {"nop", 0x00000000},
        };
        for (const TCase& row : cases) {
            QTest::keyClick(form.Client, Qt::Key_A);
            QVERIFY(field.isVisible());
            Retype(field, QString::fromLatin1(row.Typed));
            QTest::keyClick(field.Edit, Qt::Key_Return);
            QVERIFY2(!field.isVisible(), row.Typed);
            QCOMPARE(WordAt(image, Jal), row.Word);
            QVERIFY(form.Client->hasFocus());
            QCOMPARE(form.View.CurrentAddress, Jal);
        }
        // Each write was one action: as many Undos bring the JAL back, none more.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            QTest::keyClick(form.Client, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(WordAt(image, Jal), JalTo(Target));
        QCOMPARE(WordAt(image, Jal + 4), 0u);
    }

    // What does not assemble is explained with its column and nothing is written; the
    // field stays for a correction; Escape closes it and writes nothing.
    void ErrorsSayWhatAndWhereAndWriteNothing() {
        TDisWindow window(std::map<std::uint32_t, std::uint32_t>{{Jal, JalTo(Target)}});
        TFormDis& form = *window.Form;
        TAccess& image = *window.Image;
        GoDown(form, 4);
        QTest::keyClick(form.Client, Qt::Key_A);
        TAssembleField& field = *form.AssembleField;

        struct TCase {
            const char* Typed;
            const char* Said;
        } const cases[] = {
            {"FROB a0", "column 1:"},
            {"ADDU a0, a9, a1", "column 10:"},
            {"ADDIU a0, zr, 0x10000", "column 15:"},
            {"BEQ a0, a1, 0x80000042", "column 13:"},
            {"J 0x90000000", "column 3:"},
            {"B nowhere", "column 3:"},
        };
        for (const TCase& row : cases) {
            Retype(field, QString::fromLatin1(row.Typed));
            QTest::keyClick(field.Edit, Qt::Key_Return);
            QVERIFY2(field.isVisible(), row.Typed);
            QVERIFY2(field.Problem->isVisible(), row.Typed);
            QVERIFY2(field.Problem->text().startsWith(QLatin1String(row.Said)),
                     qPrintable(QString::fromLatin1(row.Typed) + QStringLiteral(": ") +
                                field.Problem->text()));
            QCOMPARE(WordAt(image, Jal), JalTo(Target));
            QVERIFY(!image.IsModified(Jal));
        }
        Shoot(form, "bench-assemble-error.png");
        Retype(field, QStringLiteral("NOP"));
        QTest::keyClick(field.Edit, Qt::Key_Escape);
        QVERIFY(!field.isVisible());
        QCOMPARE(WordAt(image, Jal), JalTo(Target));
        QVERIFY(form.Client->hasFocus());
    }

    // Edit -> Assemble... from the keyboard opens the same field.
    void TheEditMenuItemOpensTheField() {
        TDisWindow window(std::map<std::uint32_t, std::uint32_t>{{Jal, 0x02402021}});
        TFormDis& form = *window.Form;
        form.ViewOptions1[5]->trigger(); // Simplified Mnemonics
        GoDown(form, 4);
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        form.Client->setFocus();
        QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, form.Edit1);
        QTest::keyClick(menu, Qt::Key_A);
        QVERIFY(form.AssembleField && form.AssembleField->isVisible());
        QCOMPARE(form.AssembleField->Edit->text(), QStringLiteral("MOVE a0, s2"));
        QTest::keyClick(form.AssembleField->Edit, Qt::Key_Return);
        QCOMPARE(WordAt(*window.Image, Jal), 0x02402021u);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TAssembleWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AssembleWindowTest.moc"
