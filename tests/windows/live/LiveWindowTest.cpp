// The windows over a running target, on real widgets against the tests' fake stub on
// 127.0.0.1: kelpo --gdb's and File -> Connect to Emulator...'s way in, the Debug menu's
// keys (F7, F9, Shift+F9, F2, F5), Go -> Program Counter, the marks of the PC's line and of
// breakpoints, the Registers window and its keys, edits written through to the target and
// a stub that stops answering. With KELPO_SHOTS set to a folder, the disassembly and
// Registers windows are grabbed into it as live-*.png, to be looked at.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/Frontend.h"
#include "gui/Color.h"
#include "support/AnswerQueue.h"
#include "support/FakeGdbStub.h"
#include "support/ModalScript.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"
#include "windows/live/FormConnect.h"
#include "windows/live/FormRegisters.h"
#include "windows/live/LiveFaces.h"
#include "windows/live/LiveLink.h"

using namespace kelpo;
using kelpo::testing::TFakeGdbStub;
using kelpo::testing::TFakeStubBehaviour;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TModalScript;

namespace {

constexpr std::uint32_t Base = 0x80000000;
constexpr std::uint32_t Size = 0x10000;
// Waits for the stub's answers: a failsafe, not a speed goal.
constexpr int Patience = 60'000;

// ADDIU sp, sp, -0x18 everywhere, so that every line decodes to something.
std::vector<std::uint8_t> Code() {
    std::vector<std::uint8_t> bytes(Size);
    for (std::size_t i = 0; i < Size; i += 4) {
        bytes[i] = 0xE8;
        bytes[i + 1] = 0xFF;
        bytes[i + 2] = 0xBD;
        bytes[i + 3] = 0x27;
    }
    return bytes;
}

std::vector<std::uint8_t> Shown(const TAccess& image, std::uint32_t address, std::uint32_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < count; ++i)
        bytes.push_back(image.ReadByte(address + i));
    return bytes;
}

template <class TWindow> TWindow* OpenWindow(const TFormFrontEnd& form) {
    for (QObject* child : form.children())
        if (auto* window = qobject_cast<TWindow*>(child); window && window->isVisible())
            return window;
    return nullptr;
}

void SaveShot(QWidget& window, const char* name) {
    const QByteArray folder = qgetenv("KELPO_SHOTS");
    if (folder.isEmpty()) return;
    QVERIFY(window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") +
                               QLatin1String(name)));
}

} // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TFakeGdbStub> Stub;
    std::unique_ptr<TFormFrontEnd> Form;
    std::unique_ptr<TMessageRecorder> Messages;
    TFormDis* Dis = nullptr;
    TDisLiveFace* Face = nullptr;

    // A stub serving the code, and the main window connected to it as kelpo --gdb does,
    // its disassembly window open once the snapshot and the registers are in.
    void Connect(TFakeStubBehaviour behaviour = {}) {
        Stub = std::make_unique<TFakeGdbStub>(Base, Size, behaviour);
        Stub->SetMemory(Base, Code());
        Messages = std::make_unique<TMessageRecorder>();
        Form = std::make_unique<TFormFrontEnd>();
        Form->show();
        TKelpoArguments arguments;
        arguments.Live = TLiveTarget{Stub->Endpoint(), Base, Size};
        Form->StartWith(arguments);
        AwaitWindow();
    }
    void AwaitWindow() {
        QTRY_VERIFY_WITH_TIMEOUT(OpenWindow<TFormDis>(*Form) != nullptr, Patience);
        Dis = OpenWindow<TFormDis>(*Form);
        Face = Dis->findChild<TDisLiveFace*>();
        QVERIFY(Face);
        QVERIFY(QTest::qWaitForWindowExposed(Dis));
        Settle();
    }
    TAcLive& Live() const { return static_cast<TAcLive&>(*Dis->Image); }
    // Every refresh and write answered, and the arrivals taken.
    void Settle() {
        QTRY_VERIFY_WITH_TIMEOUT(!Live().Refreshing() && Live().WritesUnderWay() == 0 &&
                                     !Live().Registers().Values.empty(),
                                 Patience);
    }
    // A shortcut works in the active window.
    void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window->window());
        QTest::keyClick(window, key, modifiers);
    }
    // The view-area y of the line of the address, on the screen now.
    int LineY(std::uint32_t address) const {
        const std::uint32_t top =
            disview::TopAddress(Dis->View.CurrentAddress, Dis->View.LineCount);
        return disview::LineTop(static_cast<std::int32_t>((address - top) / 4));
    }
    const char* FirstMessage() const {
        return Messages->Messages.empty() ? "" : Messages->Messages.front().c_str();
    }
    TColor Pixel(int x, int y) const { return FromQColor(Dis->ViewBitmap().pixelColor(x, y)); }
    bool BreakpointDrawnAt(std::uint32_t address) const {
        return Pixel(8, LineY(address) + 4) == clRed;
    }
    bool PcDrawnAt(std::uint32_t address) const {
        return Pixel(22, LineY(address) + disview::LineHeight / 2) == clGreen;
    }

private slots:
    void cleanup() {
        Form.reset();
        Stub.reset();
        Messages.reset();
        Dis = nullptr;
        Face = nullptr;
    }

    void TheWindowShowsTheTargetAsItStands() {
        Connect();
        QVERIFY(Dis->windowTitle().contains(QLatin1String(Live().Name().c_str())));
        QVERIFY(Form->windowTitle().endsWith(QLatin1String(Live().Name().c_str())));
        QCOMPARE(Shown(Live(), Base, Size), Stub->Memory(Base, Size));
        QCOMPARE(Dis->ButtonReRead->text(), QStringLiteral("Refresh"));
        QVERIFY(!Dis->ExportEdits1->isVisible());
        QVERIFY(Dis->menuBar()->actions().contains(Face->Debug1->menuAction()));
        // A window over a file has no Debug menu.
        auto* plain = new TFormDis(Form.get());
        for (QAction* item : plain->menuBar()->actions())
            QVERIFY(!item->text().contains(QStringLiteral("Debug")));
        delete plain;

        // P goes to the program counter, whose line is marked.
        QCOMPARE(Dis->View.CurrentAddress, Base);
        Key(Dis->Client, Qt::Key_P);
        QCOMPARE(Dis->View.CurrentAddress, Base + 0x100);
        QVERIFY(PcDrawnAt(Base + 0x100));
        QVERIFY(!PcDrawnAt(Base + 0x104));

        // F5 reads again what changed in the target.
        Stub->SetMemory(Base + 0x104, {0, 0, 0, 0});
        Key(Dis->Client, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(Live().ReadByte(Base + 0x104), std::uint8_t{0}, Patience);
        Settle();
        QVERIFY2(Messages->Messages.empty(), FirstMessage());
    }

    void TheDebugMenusKeysDriveTheTarget() {
        TFakeStubBehaviour behaviour;
        behaviour.RunToBreakpoint = std::chrono::milliseconds(20);
        Connect(behaviour);
        Key(Dis->Client, Qt::Key_P);

        // F7: one instruction; the view follows the PC.
        Key(Dis->Client, Qt::Key_F7);
        QTRY_COMPARE_WITH_TIMEOUT(Dis->View.CurrentAddress, Base + 0x104, Patience);
        QCOMPARE(Stub->Register(MipsPcRegister), Base + 0x104);
        Settle();
        QVERIFY(PcDrawnAt(Base + 0x104));
        QVERIFY(!PcDrawnAt(Base + 0x100));

        // F2 on a line below: a breakpoint there, drawn on its line; F9 runs to it.
        for (int i = 0; i < 4; ++i)
            Key(Dis->Client, Qt::Key_Down);
        QCOMPARE(Dis->View.CurrentAddress, Base + 0x114);
        Key(Dis->Client, Qt::Key_F2);
        QTRY_COMPARE_WITH_TIMEOUT(Stub->Breakpoints(), std::set<std::uint32_t>{Base + 0x114},
                                  Patience);
        QTRY_VERIFY_WITH_TIMEOUT(BreakpointDrawnAt(Base + 0x114), Patience);
        QVERIFY(!BreakpointDrawnAt(Base + 0x110));
        Key(Dis->Client, Qt::Key_Up);
        QVERIFY(PcDrawnAt(Base + 0x104));
        SaveShot(*Dis, "live-disassembly-pc.png");
        Key(Dis->Client, Qt::Key_F9);
        QTRY_COMPARE_WITH_TIMEOUT(Live().Registers().Pc(), std::optional<std::uint32_t>(Base + 0x114),
                                  Patience);
        QTRY_COMPARE_WITH_TIMEOUT(Dis->View.CurrentAddress, Base + 0x114, Patience);
        Settle();
        QVERIFY(PcDrawnAt(Base + 0x114));
        QVERIFY(BreakpointDrawnAt(Base + 0x114));
        SaveShot(*Dis, "live-disassembly.png");

        // F2 again takes it away; F9 then runs until Shift+F9 pauses.
        Key(Dis->Client, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(Stub->Breakpoints().empty(), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!BreakpointDrawnAt(Base + 0x114), Patience);
        Key(Dis->Client, Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(Stub->Running() && Live().Running(), Patience);
        // A step while it runs says why it cannot be.
        Key(Dis->Client, Qt::Key_F7);
        QTRY_VERIFY_WITH_TIMEOUT(!Messages->Messages.empty(), Patience);
        QVERIFY2(Messages->Messages.front().find("is running") != std::string::npos,
                 FirstMessage());
        Messages->Messages.clear();
        Key(Dis->Client, Qt::Key_F9, Qt::ShiftModifier);
        // Stopped by the interrupt (signal 2), not by a breakpoint.
        QTRY_VERIFY_WITH_TIMEOUT(Live().LastStop() && Live().LastStop()->Code == 2, Patience);
        QVERIFY(!Stub->Running());
        // The keys still work after the pause.
        const std::uint32_t paused = Stub->Register(MipsPcRegister);
        Key(Dis->Client, Qt::Key_F7);
        QTRY_COMPARE_WITH_TIMEOUT(Stub->Register(MipsPcRegister), paused + 4, Patience);
        Settle();
        QVERIFY2(Messages->Messages.empty(), FirstMessage());
    }

    void TheRegistersWindowMarksWhatAStepChanged() {
        Connect();
        Key(Dis->Client, Qt::Key_R, Qt::ShiftModifier);
        TFormRegisters* registers = Face->RegistersWindow();
        QVERIFY(registers);
        QVERIFY(QTest::qWaitForWindowExposed(registers));
        QTreeWidget* list = registers->List1;
        QCOMPARE(list->topLevelItemCount(), static_cast<int>(MipsStandardRegisters));
        const char* names[] = {"zero", "at", "v0", "v1"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(list->topLevelItem(i)->text(0), QLatin1String(names[i]));
        QTreeWidgetItem* pc = list->topLevelItem(MipsPcRegister);
        QTreeWidgetItem* v0 = list->topLevelItem(2);
        QTreeWidgetItem* sp = list->topLevelItem(29);
        QCOMPARE(pc->text(0), QStringLiteral("pc"));
        QCOMPARE(pc->text(1), QStringLiteral("80000100"));
        const QColor red = ToQColor(clRed);
        QVERIFY(pc->foreground(1).color() != red);

        // F7 in the Registers window steps: the PC and v0 change, and are marked.
        Key(list, Qt::Key_F7);
        QTRY_COMPARE_WITH_TIMEOUT(pc->text(1), QStringLiteral("80000104"), Patience);
        Settle();
        QCOMPARE(pc->foreground(1).color(), red);
        QCOMPARE(v0->foreground(1).color(), red);
        QVERIFY(sp->foreground(1).color() != red);
        QCOMPARE(sp->text(1), QStringLiteral("1D1D1D1D"));
        SaveShot(*registers, "live-registers.png");

        // Ctrl+C copies the rows chosen; Escape closes the window.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(1)).center());
        Key(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("at 01010101\n"));
        Key(list, Qt::Key_End);
        Key(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pc 80000104\n"));
        Key(list, Qt::Key_Escape);
        QTRY_VERIFY(Face->RegistersWindow() == nullptr);
        QVERIFY2(Messages->Messages.empty(), FirstMessage());
    }

    void EditsGoToTheTargetAndARefusedOneIsTakenBack() {
        TFakeStubBehaviour behaviour;
        behaviour.ReadOnlyFirst = Base + 0x200;
        behaviour.ReadOnlyCount = 0x10;
        Connect(behaviour);
        // Edit -> Replace with NOP on the current line, then on a line the target refuses.
        Dis->ReplaceWithNop1->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Stub->Memory(Base, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}),
                                  Patience);
        Settle();
        QVERIFY(Live().IsModified(Base));
        Dis->GoTo(Base + 0x200);
        Dis->ReplaceWithNop1->trigger();
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(!Messages->Messages.empty(), Patience);
        QVERIFY2(Messages->Messages.front().find("refused") != std::string::npos,
                 FirstMessage());
        QCOMPARE(Shown(Live(), Base + 0x200, 4), Stub->Memory(Base + 0x200, 4));

        // Typing in a hex editor over the same image writes through as well.
        Messages->Messages.clear();
        QTest::mouseClick(Form->ButtonHexEdit, Qt::LeftButton);
        auto* hex = OpenWindow<TFormHexEdit>(*Form);
        QVERIFY(hex);
        QVERIFY(hex->findChild<THexLiveFace*>());
        QVERIFY(!hex->ExportEdits1->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(hex));
        hex->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(hex));
        QTest::keyClicks(hex, QStringLiteral("AB"));
        QTRY_COMPARE_WITH_TIMEOUT(Stub->Memory(Base, 1), std::vector<std::uint8_t>{0xAB}, Patience);
        // Undo writes the NOP's byte back.
        QTest::keyClick(hex, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(Stub->Memory(Base, 1), std::vector<std::uint8_t>{0}, Patience);
        Settle();
        // F5 in the hex editor reads what the target changed by itself.
        Stub->SetMemory(Base + 0x40, {0x5A});
        QTest::keyClick(hex, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(Live().ReadByte(Base + 0x40), std::uint8_t{0x5A}, Patience);
        Settle();

        // Save Image As (Alt+F, A) writes the snapshot as it stands, with the edits in it.
        testing::TTempDir folder;
        testing::TAnswerQueue answers;
        answers.Save(QString::fromStdString(folder.Path().string()), QStringLiteral("snap.bin"));
        hex->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(hex));
        QTest::keyClick(hex, Qt::Key_F, Qt::AltModifier);
        auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(file);
        QTest::keyClick(file, Qt::Key_A);
        QTRY_VERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QVERIFY(testing::ReadBytes((folder.Path() / "snap.bin").string()) ==
                Stub->Memory(Base, Size));

        // No question about the edits: they are in the target; closing asks nothing.
        TModalScript none;
        hex->close();
        Dis->close();
        QVERIFY(none.Unexpected.isEmpty());
        QVERIFY2(Messages->Messages.empty(), FirstMessage());
    }

    void AStubThatGoesAwayLeavesTheSnapshotAndOffersReconnect() {
        Connect();
        const std::vector<std::uint8_t> before = Shown(Live(), Base, Size);
        Stub->CloseOn("m");
        Stub->SetMemory(Base, {1, 2, 3, 4});
        Key(Dis->Client, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(!Messages->Messages.empty(), Patience);
        const std::string& message = Messages->Messages.front();
        QVERIFY2(message.find("closed the connection") != std::string::npos, message.c_str());
        QVERIFY2(message.find("Reconnect") != std::string::npos, message.c_str());
        QVERIFY(!Live().Connected());
        QCOMPARE(Shown(Live(), Base, Size), before);
        Face->Debug1Popup();
        QVERIFY(Face->Reconnect1->isEnabled());
        // Still a working window over the snapshot.
        Key(Dis->Client, Qt::Key_Down);
        QCOMPARE(Dis->View.CurrentAddress, Base + 4);

        Face->Reconnect1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Live().Connected(), Patience);
        Settle();
        Face->Debug1Popup();
        QVERIFY(!Face->Reconnect1->isEnabled());
        QCOMPARE(Shown(Live(), Base, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
        QCOMPARE(Stub->Connections(), std::size_t{2});
    }

    void NoStubNoWindow() {
        std::uint16_t gone = 0;
        {
            TFakeGdbStub stub(Base, 16);
            gone = stub.Port();
        }
        Messages = std::make_unique<TMessageRecorder>();
        Form = std::make_unique<TFormFrontEnd>();
        Form->show();
        TKelpoArguments arguments;
        arguments.Live = TLiveTarget{{"127.0.0.1", gone}, Base, Size};
        Form->StartWith(arguments);
        QTRY_VERIFY_WITH_TIMEOUT(!Messages->Messages.empty(), Patience);
        const std::string& message = Messages->Messages.front();
        QVERIFY2(message.find("could not connect") != std::string::npos, message.c_str());
        // No window shows a snapshot: nothing to reconnect from.
        QVERIFY2(message.find("Reconnect") == std::string::npos, message.c_str());
        QCOMPARE(Messages->Messages.size(), std::size_t{1});
        QVERIFY(OpenWindow<TFormDis>(*Form) == nullptr);
    }

    void TheConnectDialogOpensAWindowOverTheTarget() {
        Stub = std::make_unique<TFakeGdbStub>(Base, Size);
        Stub->SetMemory(Base, Code());
        Messages = std::make_unique<TMessageRecorder>();
        Form = std::make_unique<TFormFrontEnd>();
        Form->show();
        QStringList ports, sizes;
        QString host, start;
        const QString port = QString::number(Stub->Port());
        TModalScript script({
            [&](QWidget& modal) {
                auto* dialog = qobject_cast<TFormConnect*>(&modal);
                QVERIFY(dialog);
                host = dialog->EditHost->text();
                start = dialog->EditStart->text();
                for (int i = 0; i < dialog->ComboPort->count(); ++i)
                    ports << dialog->ComboPort->itemText(i);
                for (int i = 0; i < dialog->ComboSize->count(); ++i)
                    sizes << dialog->ComboSize->itemText(i);
                SaveShot(*dialog, "live-connect.png");
                // A port that cannot be: told, and the dialog stays for it to be mended.
                dialog->ComboPort->lineEdit()->selectAll();
                QTest::keyClicks(dialog->ComboPort->lineEdit(), QStringLiteral("99999"));
                QTest::mouseClick(dialog->ButtonConnect, Qt::LeftButton);
                QVERIFY(dialog->isVisible());
                dialog->ComboPort->lineEdit()->selectAll();
                QTest::keyClicks(dialog->ComboPort->lineEdit(), port);
                dialog->EditStart->selectAll();
                QTest::keyClicks(dialog->EditStart, QStringLiteral("80001000"));
                dialog->ComboSize->lineEdit()->selectAll();
                QTest::keyClicks(dialog->ComboSize->lineEdit(), QStringLiteral("4000"));
                QTest::keyClick(dialog->ComboSize->lineEdit(), Qt::Key_Return);
            },
        });
        // Alt+F, C: File -> Connect to Emulator...
        Form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.get()));
        QTest::keyClick(Form.get(), Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, Form->File2);
        QTest::keyClick(menu, Qt::Key_C);
        QTRY_VERIFY(script.Done());
        QCOMPARE(host, QStringLiteral("127.0.0.1"));
        QCOMPARE(start, QStringLiteral("80000000"));
        QCOMPARE(ports, (QStringList{QStringLiteral("2345"), QStringLiteral("3333")}));
        QCOMPARE(sizes, (QStringList{QStringLiteral("200000 (2 MiB)"),
                                     QStringLiteral("800000 (8 MiB)")}));
        QCOMPARE(Messages->Messages.size(), std::size_t{1});
        QVERIFY(Messages->Messages.front().find("port") != std::string::npos);
        AwaitWindow();
        QCOMPARE(Live().LowAddress, Base + 0x1000);
        QCOMPARE(Live().HighAddress, Base + 0x4FFF);
        QCOMPARE(Shown(Live(), Base + 0x1000, 0x4000), Stub->Memory(Base + 0x1000, 0x4000));
    }
};

QTEST_MAIN(LiveWindowTest)
#include "LiveWindowTest.moc"
