// The main window's "Disassemble" button, and disassembly windows living on while the
// main window replaces its image under them.

#include <QLabel>
#include <QTest>

#include "app/Frontend.h"
#include "gui/Application.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

struct TMainWindow {
    TTempDir Folder;
    TFormFrontEnd Form;
    TMessageRecorder Messages;

    TMainWindow() { Form.show(); }

    void Load(QPushButton* button, const std::string& name,
              const std::vector<std::uint8_t>& bytes) {
        Folder.Write(name, bytes);
        Form.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
        QVERIFY(Form.FileListBox1->SelectFile(QString::fromStdString(name)));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<TFormDis*> Windows() const { return Form.findChildren<TFormDis*>(); }
};

} // namespace

class TOpeningTest : public QObject {
    Q_OBJECT
private slots:
    // With no image loaded the button opens no window; once a file is loaded, each click adds
    // another window over the main window's image, starting at address 0.
    void DisassembleOpensOneMoreWindowEachTime() {
        TMainWindow main;
        QTest::mouseClick(main.Form.ButtonDisAss, Qt::LeftButton);
        QVERIFY(main.Windows().isEmpty()); // no image yet

        // Read as a little-endian word these bytes are 0x0C000010, a JAL whose 26-bit target 0x10
        // shifted left by two gives 0x40, the single hot spot checked below.
        main.Load(main.Form.ButtonLoadFileBin, "raw.bin", {0x10, 0x00, 0x00, 0x0C, 1, 2, 3, 4});
        QTest::mouseClick(main.Form.ButtonDisAss, Qt::LeftButton);
        QTest::mouseClick(main.Form.ButtonDisAss, Qt::LeftButton);
        const QList<TFormDis*> windows = main.Windows();
        // Two clicks give two windows, so a click never reuses an open window.
        QCOMPARE(windows.size(), qsizetype{2});
        for (TFormDis* window : windows) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(!window->isModal());
            QCOMPARE(window->Image, main.Form.Image());
            QCOMPARE(window->View.CurrentAddress, 0u);
            QCOMPARE(window->View.HotSpotCount, 1); // JAL 0x00000040 on the line at 0
        }
        // The windows move independently.
        QTest::keyClick(windows[0]->Client, Qt::Key_Down);
        QCOMPARE(windows[0]->View.CurrentAddress, 4u);
        QCOMPARE(windows[1]->View.CurrentAddress, 0u);
        // Closing hides; the window lives on with its owner.
        windows[1]->close();
        QVERIFY(!windows[1]->isVisible());
        QCOMPARE(main.Windows().size(), qsizetype{2});
    }

    void WindowKeepsWorkingAfterTheMainWindowReplacesItsImage() {
        TMainWindow main;
        // Sixty-four bytes loaded at address 0, so End lands on 64, which the label shows as the
        // eight hex digits "00000040".
        main.Load(main.Form.ButtonLoadFileBin, "first.bin", std::vector<std::uint8_t>(64, 0x41));
        QTest::mouseClick(main.Form.ButtonDisAss, Qt::LeftButton);
        TFormDis* old = main.Windows().value(0);
        QVERIFY(old);
        QVERIFY(QTest::qWaitForWindowExposed(old));
        // The raw pointer is kept only to compare identities after the main window loads a
        // different file.
        const TAccess* first = old->Image.get();

        // Loading replaces the main window's image; the open window keeps the old one.
        main.Load(main.Form.ButtonLoadFilePSE, "second.exe",
                  MakePsxExe(0x80010000, 16, std::vector<std::uint8_t>(16, 0x42), 0x80010000));
        QVERIFY(main.Form.Image().get() != first);
        QCOMPARE(old->Image.get(), first);
        QTest::keyClick(old->Client, Qt::Key_End);
        QCOMPARE(old->View.CurrentAddress, 64u);
        // Read Again and a repaint still work on the image the main window no longer holds.
        QTest::mouseClick(old->ButtonReRead, Qt::LeftButton);
        old->FormPaint();
        QCOMPARE(old->LabelCurrent->text(), QStringLiteral("00000040"));

        // A window opened now shows the new image.
        QTest::mouseClick(main.Form.ButtonDisAss, Qt::LeftButton);
        // value(1) gives null when no second window exists, which QVERIFY then catches; this
        // relies on findChildren listing the newer window second.
        TFormDis* fresh = main.Windows().value(1);
        QVERIFY(fresh);
        QVERIFY(QTest::qWaitForWindowExposed(fresh));
        // The new window starts at the address handed to MakePsxExe, not at 0 as the raw binary
        // did.
        QCOMPARE(fresh->View.CurrentAddress, 0x80010000u);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelpo"));
    TOpeningTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OpeningTest.moc"
