// The disassembly window's View menu on real widgets, offscreen: the four decoding options
// as checkable items with Ctrl+1 to Ctrl+4, applied to every line at the next drawing and
// to the listing export, annotations and names drawn grey after the decoded text (a name
// outside its link), and the last choice kept for new windows and across runs.

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "DisFixture.h"
#include "gui/Application.h"
#include "gui/Settings.h"
#include "r3000/decoder/R3000.h"
#include "support/ModalScript.h"
#include "windows/disview/ViewOptions.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

constexpr int CurrentLineTop = 180; // line 12 of 25, ImageLow right after showing
constexpr int DecodedLeft = 270;
constexpr int Cell = 8; // Courier New 10 pt

// Words from ImageLow on, a line each.
constexpr std::uint32_t Rtps = 0x4A180001;      // RTPS sf with gte, else COP2 0x0180001
constexpr std::uint32_t Mvmva = 0x4A480012;     // MVMVA sf RT, V0, TR
constexpr std::uint32_t Ctc2 = 0x48C8F800;      // CTC2 t0, flag; Unknown Opcode without gte
constexpr std::uint32_t LoadA0 = 0x240A00A0;    // ADDIU t2, zr, 0x00A0
constexpr std::uint32_t JumpT2 = 0x01400008;    // JR t2
constexpr std::uint32_t Printf = 0x2409003F;    // ADDIU t1, zr, 0x003F: A(3Fh) printf
constexpr std::uint32_t LuiA0 = 0x3C048000;     // LUI a0, 0x8000
constexpr std::uint32_t AddiuA0 = 0x24840040;   // ADDIU a0, a0, 0x0040: 0x80000040
constexpr std::uint32_t JalTarget = 0x0C000010; // JAL 0x80000040
constexpr std::uint32_t Target = ImageLow + 0x40;

std::map<std::uint32_t, std::uint32_t> PlayStationCode() {
    const std::uint32_t words[] = {Rtps,   Mvmva, Ctc2,    LoadA0,    JumpT2,
                                   Printf, LuiA0, AddiuA0, JalTarget, 0};
    std::map<std::uint32_t, std::uint32_t> code;
    for (std::uint32_t i = 0; i < std::size(words); ++i)
        code[ImageLow + 4 * i] = words[i];
    return code;
}

struct TOptionsWindow : TDisWindow {
    TOptionsWindow() : TDisWindow(PlayStationCode()) {
        Image->Symbols.Add(Target, "target", "test");
        // Wide enough for the longest annotation.
        Form->resize(800, Form->height());
        QTRY_COMPARE(View().width(), 800 - 553 + 536);
        Form->FormPaint();
    }

    int LineY(std::uint32_t address) const {
        return CurrentLineTop +
               static_cast<int>(address - Form->View.CurrentAddress) / 4 * LineHeight;
    }

    // The rightmost pixel of the colour on the line from the decoded text on, or -1.
    int RightmostOf(std::uint32_t address, TColor color) const {
        const int y = LineY(address);
        for (int x = View().width() - 1; x >= DecodedLeft; --x)
            for (int row = y; row < y + LineHeight; ++row)
                if (Pixel(x, row) == color) return x;
        return -1;
    }
    int LeftmostOf(std::uint32_t address, TColor color) const {
        const int y = LineY(address);
        for (int x = DecodedLeft; x < View().width(); ++x)
            for (int row = y; row < y + LineHeight; ++row)
                if (Pixel(x, row) == color) return x;
        return -1;
    }

    // The rightmost ink of the decoded text, whatever its colour: grey and the line's
    // background left out.
    int DecodedRight(std::uint32_t address) const {
        const int y = LineY(address);
        int right = -1;
        for (int x = DecodedLeft; x < View().width(); ++x)
            for (int row = y; row < y + LineHeight; ++row) {
                const TColor c = Pixel(x, row);
                if (c != ButtonFaceColor() && c != clGray && c != clSilver) right = x;
            }
        return right;
    }
};

// The text the decoder gives the word with the options.
std::string Decoded(std::uint32_t word, std::uint32_t address, const TDecodingOptions& options) {
    TR3000 decoder;
    decoder.Options = options;
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    return decoder.DecodedText;
}

// The cell of the text's last character holds the decoded text's rightmost ink.
bool EndsAtCell(int right, std::size_t characters) {
    const int cellLeft = DecodedLeft + Cell * static_cast<int>(characters - 1);
    return right >= cellLeft && right < cellLeft + Cell;
}

void PressOption(TFormDis& form, Qt::Key key) {
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    form.Client->setFocus();
    QTest::keyClick(form.Client, key, Qt::ControlModifier);
}

} // namespace

class TViewOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Every test starts from no choice made.
    void cleanup() { RememberDecodingOptions({}); }

    void ViewMenuHoldsTheOptions() {
        TOptionsWindow window;
        TFormDis& form = *window.Form;
        QCOMPARE(form.View1->title(), QStringLiteral("&View"));
        const struct {
            const char* Caption;
            const char* Shortcut;
        } items[] = {{"&GTE Instructions", "Ctrl+1"}, {"&BIOS Calls", "Ctrl+2"},
                     {"Address &Pairs", "Ctrl+3"},    {"&Names in Operands", "Ctrl+4"},
                     {"&Structure", "Ctrl+5"},        {"Si&mplified Mnemonics", "Ctrl+6"}};
        // The options, then apart from them the functions window.
        QCOMPARE(form.View1->actions().size(), qsizetype{8});
        QVERIFY(form.View1->actions()[6]->isSeparator());
        QCOMPARE(form.View1->actions()[7], form.Functions1);
        QCOMPARE(form.Functions1->text(), QStringLiteral("&Functions..."));
        QCOMPARE(form.Functions1->shortcut().toString(), QStringLiteral("Shift+F"));
        QVERIFY(!form.Functions1->isCheckable());
        for (std::size_t i = 0; i < 6; ++i) {
            QAction* action = form.ViewOptions1[i];
            QCOMPARE(form.View1->actions()[static_cast<qsizetype>(i)], action);
            QCOMPARE(action->text(), QString::fromLatin1(items[i].Caption));
            QCOMPARE(action->shortcut().toString(), QString::fromLatin1(items[i].Shortcut));
            QVERIFY(action->isCheckable());
            QVERIFY(!action->isChecked());
        }
        QVERIFY(!form.Options.Any() && !form.Options.Simple && !form.Options.Structure);
    }

    // Ctrl+1 turns gte on and off; every line shows it at once, as the decoder reads it.
    void GteOptionRedrawsEveryLine() {
        TOptionsWindow window;
        TFormDis& form = *window.Form;
        const TDecodingOptions off;
        const TDecodingOptions gte{.Gte = true};
        const std::uint32_t words[] = {Rtps, Mvmva, Ctc2};
        QCOMPARE(Decoded(Rtps, ImageLow, gte), "RTPS sf");
        for (const TDecodingOptions* options : {&gte, &off, &gte}) {
            PressOption(form, Qt::Key_1);
            QCOMPARE(form.Options, *options);
            QCOMPARE(form.ViewOptions1[0]->isChecked(), options->Gte);
            for (std::uint32_t i = 0; i < std::size(words); ++i) {
                const std::uint32_t address = ImageLow + 4 * i;
                const std::string text = Decoded(words[i], address, *options);
                QVERIFY2(EndsAtCell(window.DecodedRight(address), text.size()),
                         qPrintable(QString::fromStdString(text) + " " +
                                    QString::number(window.DecodedRight(address))));
            }
        }
        // Through the menu as well.
        form.ViewOptions1[0]->trigger();
        QVERIFY(!form.Options.Gte);
        QVERIFY(EndsAtCell(window.DecodedRight(ImageLow), Decoded(Rtps, ImageLow, off).size()));
    }

    // Ctrl+6: the simplified mnemonics, and the delay slot's text one cell further in.
    void SimplifiedMnemonicsIndentTheDelaySlot() {
        TOptionsWindow window;
        TFormDis& form = *window.Form;
        const std::uint32_t jump = ImageLow + 16; // JR t2
        const std::uint32_t slot = ImageLow + 20; // its delay slot: ADDIU t1, zr, 0x003F
        const TDecodingOptions simple{.Simple = true};
        QCOMPARE(Decoded(Printf, slot, simple), "LI t1, 0x003F");
        const auto leftmostInk = [&](std::uint32_t address) {
            const int y = window.LineY(address);
            for (int x = DecodedLeft; x < window.View().width(); ++x)
                for (int row = y; row < y + LineHeight; ++row)
                    if (window.Pixel(x, row) != ButtonFaceColor()) return x;
            return -1;
        };
        for (const TDecodingOptions* options :
             {&simple, static_cast<const TDecodingOptions*>(nullptr)}) {
            PressOption(form, Qt::Key_6);
            const bool on = options != nullptr;
            QCOMPARE(form.Options.Simple, on);
            QCOMPARE(form.ViewOptions1[5]->isChecked(), on);
            const std::string text = Decoded(Printf, slot, on ? simple : TDecodingOptions{});
            const std::size_t indent = on ? 1 : 0;
            QVERIFY2(EndsAtCell(window.DecodedRight(slot), text.size() + indent),
                     qPrintable(QString::fromStdString(text)));
            QCOMPARE(leftmostInk(slot) >= DecodedLeft + Cell, on);
            // The jump itself is not indented.
            QVERIFY(leftmostInk(jump) < DecodedLeft + Cell);
        }
    }

    // The BIOS call's and the address pair's annotations follow the decoded text in grey,
    // before the user's comment; with names, a target's name follows its link in grey, the
    // link itself staying on the hexadecimal target.
    void AnnotationsAndNamesAreGreyAfterTheDecodedText() {
        TOptionsWindow window;
        TFormDis& form = *window.Form;
        const std::uint32_t jr = ImageLow + 16, pair = ImageLow + 28, jal = ImageLow + 32;
        QCOMPARE(window.RightmostOf(jr, clGray), -1);
        QCOMPARE(window.RightmostOf(pair, clGray), -1);
        QCOMPARE(form.View.HotSpotCount, 1);
        const THotSpot link = form.View.HotSpots[0];
        QCOMPARE(window.RightmostOf(jal, clGray), -1);

        PressOption(form, Qt::Key_2); // bios
        PressOption(form, Qt::Key_3); // pairs
        PressOption(form, Qt::Key_4); // names
        const struct {
            std::uint32_t Line;
            const char* After;
        } lines[] = {
            {jr, "  ; A(3Fh) printf"}, {pair, "  ; 0x80000040 <target>"}, {jal, " <target>"}};
        for (const auto& line : lines) {
            const int decodedRight = window.DecodedRight(line.Line);
            const int greyLeft = window.LeftmostOf(line.Line, clGray);
            const int greyRight = window.RightmostOf(line.Line, clGray);
            QVERIFY2(greyLeft > decodedRight, line.After);
            // The text's last character ends it, one cell per character.
            const int textEnd = ((decodedRight - DecodedLeft) / Cell + 1) * Cell + DecodedLeft;
            const int lastCell = textEnd + Cell * (static_cast<int>(std::strlen(line.After)) - 1);
            QVERIFY2(greyRight >= lastCell && greyRight < lastCell + Cell,
                     qPrintable(QString::fromLatin1(line.After) + " " + QString::number(greyRight) +
                                " " + QString::number(lastCell)));
        }
        // The link is where it was, the name after it outside it: a click on the name
        // moves nothing, one on the link goes to the target.
        QCOMPARE(form.View.HotSpotCount, 1);
        QCOMPARE(form.View.HotSpots[0].Bounds.Left, link.Bounds.Left);
        QCOMPARE(form.View.HotSpots[0].Bounds.Right, link.Bounds.Right);
        QVERIFY(window.LeftmostOf(jal, clGray) >= link.Bounds.Right);
        const int y = window.LineY(jal) + 7;
        QTest::mouseClick(form.Client, Qt::LeftButton, {},
                          TDisWindow::InClient(link.Bounds.Right + 3 * Cell, y));
        QCOMPARE(form.View.CurrentAddress, ImageLow);

        // A comment follows the annotation.
        const int annotated = window.RightmostOf(jr, clGray);
        QCOMPARE(window.Image->UserNames.SetComment(jr, "calls printf"), "");
        form.FormPaint();
        QCOMPARE(window.RightmostOf(jr, clGray) - annotated, Cell * 16); // "  ; calls printf"

        QTest::mouseClick(form.Client, Qt::LeftButton, {},
                          TDisWindow::InClient(link.Bounds.Left + 2, y));
        QCOMPARE(form.View.CurrentAddress, Target);
    }

    // The export is the listing of the options, with the user's comments after the
    // annotations.
    void SaveAssemblyWritesTheOptions() {
        TOptionsWindow window;
        TFormDis& form = *window.Form;
        QCOMPARE(window.Image->UserNames.SetComment(ImageLow + 16, "calls printf"), "");
        for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
            PressOption(form, key);
        const std::string file = (window.Dir.Path() / "psx.txt").string();
        TModalScript script({ChooseFile(QString::fromStdString(file))});
        form.SaveAssembly1->trigger();
        QVERIFY(script.Done());
        const std::string text = ReadFile(file);
        for (const char* line :
             {" RTPS sf\r\n", "MVMVA sf RT, V0, TR\r\n", "CTC2 t0, flag\r\n",
              "JR t2  ; A(3Fh) printf  ; calls printf\r\n",
              "ADDIU a0, a0, 0x0040  ; 0x80000040 <target>\r\n", "JAL 0x80000040 <target>\r\n"})
            QVERIFY2(text.find(line) != std::string::npos, line);
    }

    // A new window starts with the last choice made in any window; the choice outlasts the
    // run in the per-user store, which here lies in a folder of the test's own.
    void NewWindowsStartWithTheLastChoice() {
        {
            TOptionsWindow first;
            PressOption(*first.Form, Qt::Key_2);
            PressOption(*first.Form, Qt::Key_4);
            TOptionsWindow second;
            QCOMPARE(second.Form->Options, (TDecodingOptions{.Bios = true, .Names = true}));
            QVERIFY(second.Form->ViewOptions1[1]->isChecked());
            QVERIFY(!second.Form->ViewOptions1[0]->isChecked());
            // A window already open keeps its own.
            PressOption(*second.Form, Qt::Key_4);
            QVERIFY(first.Form->Options.Names);
        }

        TTempDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(store.Path().string()));
        OpenSettingsStore(QStringLiteral("KelpoTest"), QStringLiteral("Kelpo"));
        QVERIFY(!RememberedDecodingOptions().Any()); // a store of its own, empty
        {
            TOptionsWindow window;
            PressOption(*window.Form, Qt::Key_1);
            PressOption(*window.Form, Qt::Key_3);
        }
        CloseSettingsStore(); // the run ends
        const std::string written = ReadFile((store.Path() / "KelpoTest" / "Kelpo.conf").string());
        QVERIFY2(written.find("Gte=true") != std::string::npos &&
                     written.find("Bios=false") != std::string::npos,
                 written.c_str());
        RememberDecodingOptions({}); // what lasts only while this run goes on
        OpenSettingsStore(QStringLiteral("KelpoTest"), QStringLiteral("Kelpo"));
        {
            TOptionsWindow window;
            QCOMPARE(window.Form->Options, (TDecodingOptions{.Gte = true, .Pairs = true}));
        }
        // A store the user's hand spoiled counts as no choice.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KelpoTest"),
                  QStringLiteral("Kelpo"))
            .setValue(QStringLiteral("Disassembly/Gte"), QStringLiteral("perhaps"));
        CloseSettingsStore();
        OpenSettingsStore(QStringLiteral("KelpoTest"), QStringLiteral("Kelpo"));
        QCOMPARE(RememberedDecodingOptions(), (TDecodingOptions{.Pairs = true}));
        RememberDecodingOptions({});
        CloseSettingsStore();
    }
};

int main(int argc, char** argv) {
    // Nothing of the user's own settings is read or written, whatever a test does.
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TViewOptionsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ViewOptionsTest.moc"
