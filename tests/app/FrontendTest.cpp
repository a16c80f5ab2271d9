// The main window and the about box on real widgets: layout, the file chooser, loads
// with their failures, the open buttons without an image, and the about box's text.

#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/FormAbt.h"
#include "app/Frontend.h"
#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/AnswerQueue.h"
#include "support/ElfFiles.h"
#include "support/GuiRecorders.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TReportRecorder;
using kelpo::testing::TTempDir;

namespace {

// A shown main window whose chooser looks at a temporary folder.
struct TFrontEndFixture {
    // Members are built in this order and destroyed in reverse, so the form and both recorders are
    // gone before the temporary folder object is destroyed.
    TTempDir Folder;
    TFormFrontEnd Form;
    // The recorders collect what the form tells the user during a test: Messages holds refusals
    // such as "Select a file first." or "File Too Large.", and Reports holds file-layer errors
    // such as "File not found", so each test can check which of the two a failure went to.
    TMessageRecorder Messages;
    TReportRecorder Reports;

    // The form is shown at construction so its widgets have real geometry and visibility, which
    // clicks at item rectangles and focus checks depend on.
    TFrontEndFixture() { Form.show(); }

    // Writes the file, shows the folder again and selects the file in the file list.
    void Select(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The file is written before the directory is set, so that setting the directory reads the
        // folder with the new file in it; a file written after that read is not listed until the
        // folder is read again.
        Folder.Write(name, bytes);
        Form.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
        // A failed QVERIFY here returns only from this helper; the failure is recorded, but the
        // calling test carries on.
        QVERIFY(Form.FileListBox1->SelectFile(QString::fromStdString(name)));
    }
    // The click lands at the button's centre and only fires the button when it is enabled.
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The file's path as the file list gives it.
    std::string Path(const std::string& name) const { return (Folder.Path() / name).string(); }
};

// Answers the next modal about box from inside its modal loop.
void AnswerAboutBox(const std::function<void(TFormAbout&)>& inspect) {
    // A zero delay queues the lambda until the event loop turns, which first happens inside the
    // about box's own modal loop started by trigger(), so the box is the active modal widget when
    // it runs; clicking Close ends that loop and lets trigger() return.
    QTimer::singleShot(0, [inspect] {
        // The cast gives null when no about box is the active modal widget; the failed QVERIFY
        // then leaves the lambda without closing anything.
        auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
        QVERIFY(about);
        inspect(*about);
        QTest::mouseClick(about->ButtonClose, Qt::LeftButton);
    });
}

} // namespace

// Each private slot runs as one test under QTest::qExec, and each builds its own form, so no
// image, selection or window carries over from one test to the next.
class TFrontendTest : public QObject {
    Q_OBJECT
private slots:
    void ControlsHaveTheirCaptionsAndPlaces() {
        TFormFrontEnd form;
        form.show();
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Kelpo V1.0")));
        QCOMPARE(form.pos(), QPoint(260, 192));
        QCOMPARE(form.centralWidget()->size(), QSize(541 - 8, 229 - 45));
        QCOMPARE(form.File1->title(), QStringLiteral("&Help"));
        QCOMPARE(form.File1->actions().size(), 1);
        QCOMPARE(form.About1->text(), QStringLiteral("&About"));
        QCOMPARE(QFontInfo(form.font()).pixelSize(), 11);

        // Each control's parent and rectangle are checked together, because geometry() is relative
        // to the parent, and the same rectangle under another parent would be another place on
        // screen.
        const struct {
            QWidget* Control;
            QWidget* Parent;
            QRect Bounds;
        } places[] = {
            {form.Panel1, form.centralWidget(), {8, 8, 361, 169}},
            {form.DirectoryListBox1, form.Panel1, {16, 16, 113, 113}},
            {form.FileListBox1, form.Panel1, {128, 16, 105, 113}},
            {form.DriveComboBox1, form.Panel1, {16, 134, 217, 19}},
            {form.ButtonLoadFileBin, form.Panel1, {240, 24, 105, 49}},
            {form.ButtonLoadFilePSE, form.Panel1, {240, 96, 105, 49}},
            {form.Panel2, form.centralWidget(), {376, 8, 153, 169}},
            {form.ButtonDisAss, form.Panel2, {16, 24, 121, 49}},
            {form.ButtonHexEdit, form.Panel2, {16, 88, 121, 49}},
        };
        // The loop checks the whole table, so one control that is moved or placed under another
        // parent fails the test.
        for (const auto& place : places) {
            QCOMPARE(place.Control->parentWidget(), place.Parent);
            QCOMPARE(place.Control->geometry(), place.Bounds);
        }
        const std::pair<QPushButton*, const char*> captions[] = {
            {form.ButtonLoadFileBin, "Load Raw File"},
            {form.ButtonLoadFilePSE, "Load PSX .EXE"},
            {form.ButtonDisAss, "Disassemble"},
            {form.ButtonHexEdit, "Hex Edit"},
        };
        for (const auto& [button, caption] : captions)
            QCOMPARE(button->text(), QString::fromLatin1(caption));
    }

    void FocusMovesInTheDesignedOrder() {
        TFormFrontEnd form;
        const QList<QWidget*> expected = {
            form.ButtonLoadFileBin, form.FileListBox1,  form.DriveComboBox1, form.ButtonLoadFilePSE,
            form.DirectoryListBox1, form.ButtonHexEdit, form.ButtonDisAss};
        QList<QWidget*> order;
        // The walk starts at the first load button and follows the focus chain, keeping only the
        // listed widgets, so unlisted widgets in between do not count; it stops once as many as
        // expected are collected.
        for (QWidget* w = form.ButtonLoadFileBin; order.size() < expected.size();
             w = w->nextInFocusChain())
            if (expected.contains(w)) order << w;
        QCOMPARE(order, expected);
        // The form is never shown here, so this checks which widget the window would give focus to
        // first.
        QCOMPARE(form.focusWidget(), form.ButtonLoadFileBin);
    }

    void ChooserStartsInTheCurrentDirectoryAndIsChained() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        // With no folder set, both lists start in the process's current directory.
        QCOMPARE(form.DirectoryListBox1->Directory(), QDir::currentPath());
        QCOMPARE(form.FileListBox1->Directory(), QDir::currentPath());
        QCOMPARE(form.DriveComboBox1->Drive().isEmpty(), false);
        QCOMPARE(form.DirectoryListBox1->sizeHintForRow(0), 16);

        fixture.Select("one.bin", {1, 2, 3});
        // Row heights differ between the two lists (16 and 13), so each list's font is checked
        // through its row size hint.
        QCOMPARE(form.FileListBox1->sizeHintForRow(0), 13);
        QCOMPARE(form.FileListBox1->FileName(), (fixture.Folder.Path() / "one.bin").string());
    }

    void ClicksWithoutSelectionOrImageDoNothing() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        form.DirectoryListBox1->SetDirectory(
            QString::fromStdString(fixture.Folder.Path().string()));
        // The number of top-level widgets before the clicks; the same number afterwards means no
        // button opened a window or dialog.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        for (QPushButton* button : {form.ButtonLoadFileBin, form.ButtonLoadFilePSE,
                                    form.ButtonDisAss, form.ButtonHexEdit})
            fixture.Click(button);
        // With no file selected and no image loaded, none of the four buttons loads anything or
        // reports anything.
        QVERIFY(!form.Image());
        QVERIFY(fixture.Messages.Messages.empty());
        QVERIFY(fixture.Reports.Reports.empty());
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    // Files made after the folder was read show once the folder shown is clicked again, or
    // F5 is pressed in the file list; the selection stays. The File menu's loads say why
    // they do nothing when no file is selected; the buttons stay quiet.
    void TheFileListReadsItsFolderAgain() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        fixture.Select("one.bin", {1});
        fixture.Folder.Write("two.bin", std::vector<std::uint8_t>{2});
        // two.bin was written after Select read the folder, so the list does not have it yet and
        // selecting it fails.
        QVERIFY(!form.FileListBox1->SelectFile(QStringLiteral("two.bin")));
        TDirectoryListBox& folders = *form.DirectoryListBox1;
        const QRect shown = folders.visualItemRect(folders.currentItem());
        // The shown folder is clicked twice, with the selection checked after each click, so a
        // click on the folder that is already current reads it again as well.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, shown.center());
            QCOMPARE(form.FileListBox1->SelectedName(), QStringLiteral("one.bin"));
        }
        QVERIFY(form.FileListBox1->SelectFile(QStringLiteral("two.bin")));
        QCOMPARE(folders.Directory(), QString::fromStdString(fixture.Folder.Path().string()));

        fixture.Folder.Write("three.bin", std::vector<std::uint8_t>{3});
        form.FileListBox1->setFocus();
        // F5 is only handled by the file list when it has focus, so the list is focused first.
        QTest::keyClick(form.FileListBox1, Qt::Key_F5);
        QCOMPARE(form.FileListBox1->SelectedName(), QStringLiteral("two.bin"));
        QVERIFY(form.FileListBox1->SelectFile(QStringLiteral("three.bin")));

        // With no selection, the menu's R and E items each add "Select a file first.", while the
        // button click adds nothing, so exactly two messages are expected.
        form.FileListBox1->clearSelection();
        // Alt+F reaches the menu bar only in the active window, so the lambda waits for activation
        // first; the opened menu is then the active popup, and the key picks its accelerator item.
        const auto choose = [&](Qt::Key item) {
            form.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
            QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QTest::keyClick(menu, item);
        };
        choose(Qt::Key_R);
        choose(Qt::Key_E);
        fixture.Click(form.ButtonLoadFileBin);
        QCOMPARE(fixture.Messages.Messages,
                 (std::vector<std::string>{"Select a file first.", "Select a file first."}));
        QVERIFY(!form.Image());
    }

    void LoadButtonsLoadTheirKind() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        fixture.Select("raw.bin", {0x11, 0x22, 0x33, 0x44});
        fixture.Click(form.ButtonLoadFileBin);
        const auto* raw = dynamic_cast<const TAcFile*>(form.Image().get());
        QVERIFY(raw);
        // A raw file loads at address 0, so the byte at index 1, 0x22, is read at address 1.
        QCOMPARE(raw->LowAddress, 0u);
        QCOMPARE(raw->ReadByte(1), std::uint8_t(0x22));

        fixture.Select("game.exe", testing::MakePsxExe(0x80010000, 4, {0xAA, 0xBB, 0xCC, 0xDD}));
        fixture.Click(form.ButtonLoadFilePSE);
        const auto* exe = dynamic_cast<const TAcFilePSE*>(form.Image().get());
        QVERIFY(exe);
        // The executable loads at the address given to MakePsxExe, so the fourth byte, 0xDD, sits
        // at 0x80010003.
        QCOMPARE(exe->LowAddress, 0x80010000u);
        QCOMPARE(exe->ReadByte(0x80010003), std::uint8_t(0xDD));
        QVERIFY(fixture.Messages.Messages.empty());
    }

    // The File menu loads the selected file as the kinds without a button of their own; the
    // two buttons stay as they were.
    void TheFileMenuLoadsRamDumpsAndElfFiles() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        const QList<QAction*> menus = form.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->menu(), form.File2);
        QCOMPARE(form.File2->title(), QStringLiteral("&File"));
        QCOMPARE(form.LoadRamDump1->text(), QStringLiteral("Load &RAM Dump"));
        QCOMPARE(form.LoadElf1->text(), QStringLiteral("Load &ELF"));
        QCOMPARE(form.ButtonLoadFileBin->text(), QStringLiteral("Load Raw File"));
        QCOMPARE(form.ButtonLoadFilePSE->text(), QStringLiteral("Load PSX .EXE"));

        const auto choose = [&](Qt::Key item) {
            form.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
            QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QCOMPARE(menu, form.File2);
            QTest::keyClick(menu, item);
        };
        // 2,097,152 bytes is 2 MiB, which loads as a RAM dump spanning 0x80000000 to 0x801FFFFF,
        // so dump[5] is read at 0x80000005.
        std::vector<std::uint8_t> dump(2'097'152, 0);
        dump[5] = 0x42;
        fixture.Select("ram.bin", dump);
        choose(Qt::Key_R);
        QVERIFY(form.Image());
        QCOMPARE(form.Image()->LowAddress, 0x80000000u);
        QCOMPARE(form.Image()->HighAddress, 0x801FFFFFu);
        QCOMPARE(form.Image()->ReadByte(0x80000005), std::uint8_t(0x42));
        QCOMPARE(form.windowTitle().endsWith(QStringLiteral(" - ram.bin")), true);

        const std::vector<std::uint8_t> elf =
            testing::BuildElf(0x80010008, {{0x80010000, {1, 2, 3, 4}, 0x10}}).Bytes;
        fixture.Select("game.elf", elf);
        choose(Qt::Key_E);
        QCOMPARE(form.Image()->LowAddress, 0x80010000u);
        // The top is 0x80010000 + 0x10 - 1, following the segment's 0x10 rather than its four data
        // bytes.
        QCOMPARE(form.Image()->HighAddress, 0x8001000Fu);
        QCOMPARE(form.Image()->Symbols.SymbolName(0x80010008), std::string("pc0"));

        // A file that is no ELF file is refused with the reason, and nothing is loaded.
        fixture.Select("ram.bin", dump);
        choose(Qt::Key_E);
        QCOMPARE(fixture.Messages.Messages,
                 std::vector<std::string>{"Cant load ELF file: not an ELF file.\n" +
                                          fixture.Path("ram.bin")});
        QVERIFY(form.Image()->Failed);
        QVERIFY(fixture.Reports.Reports.empty());
    }

    void EveryLoadMakesANewImage() {
        // An edit in the first image is not in the second, and a window that still holds
        // the first keeps it unchanged.
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        fixture.Select("raw.bin", {1, 2, 3, 4});
        fixture.Click(form.ButtonLoadFileBin);
        const std::shared_ptr<TAccess> first = form.Image();
        // The write marks the first image as modified, so the next load asks about the unsaved
        // edit before it replaces the image.
        first->WriteByte(0, 0x99);
        // The load asks about the unsaved edit first.
        testing::TAnswerQueue answers;
        // The answer is queued before the click, because the question is modal and the click does
        // not return until it is answered.
        answers.Press(QStringLiteral("Discard"));
        fixture.Click(form.ButtonLoadFileBin);
        QVERIFY(answers.Done());
        QVERIFY(form.Image() != first);
        QCOMPARE(form.Image()->ReadByte(0), std::uint8_t(1));
        QVERIFY(!form.Image()->IsModified(0));
        // The test's shared_ptr keeps the first image alive, and it still holds 0x99, so the
        // reload read the file again into a new image instead of resetting the old one.
        QCOMPARE(first->ReadByte(0), std::uint8_t(0x99));
    }

    void FailedLoadStillBecomesTheImage() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        fixture.Select("small.bin", {1});
        fixture.Click(form.ButtonLoadFileBin);
        const std::shared_ptr<TAccess> previous = form.Image();

        // One byte over MaxFileSize is refused with a message, but unlike a missing file it still
        // replaces the image, with Failed set.
        fixture.Select("big.bin", std::vector<std::uint8_t>(MaxFileSize + 1, 0x5A));
        fixture.Click(form.ButtonLoadFileBin);
        // The message names the file it is about, on a line of its own.
        QCOMPARE(fixture.Messages.Messages,
                 std::vector<std::string>{"File Too Large.\n" + fixture.Path("big.bin")});
        QVERIFY(form.Image());
        QVERIFY(form.Image() != previous);
        QVERIFY(form.Image()->Failed);
        QVERIFY(fixture.Reports.Reports.empty());
    }

    // The main window's caption names the file of a successful load and no file after a
    // failed one; the windows it opens carry the name of their image's file, and keep it
    // after later loads.
    void CaptionsNameTheLoadedFile() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        const QString main = QStringLiteral("Kelpo V1.0 - written by the Kelpo team");
        QCOMPARE(form.windowTitle(), main);

        fixture.Select("game.exe", testing::MakePsxExe(0x80010000, 4, {1, 2, 3, 4}));
        fixture.Click(form.ButtonLoadFilePSE);
        QCOMPARE(form.windowTitle(), main + " - game.exe");
        fixture.Click(form.ButtonDisAss);
        fixture.Click(form.ButtonHexEdit);
        // back() is taken as the window just opened by the click.
        TFormDis* disassembly = form.findChildren<TFormDis*>().back();
        TFormHexEdit* hex = form.findChildren<TFormHexEdit*>().back();
        QCOMPARE(disassembly->windowTitle(), QStringLiteral("Disassembler - game.exe"));
        QCOMPARE(hex->windowTitle(), QStringLiteral("Hex Edit - game.exe"));

        // A name of the file system's own bytes, shown as the file list shows it.
        const std::string accented = "caf\xC3\xA9 1.bin";
        fixture.Select(accented, {9, 8, 7});
        fixture.Click(form.ButtonLoadFileBin);
        QCOMPARE(form.windowTitle(), main + " - caf" + QChar(0xE9) + " 1.bin");
        fixture.Click(form.ButtonHexEdit);
        QCOMPARE(form.findChildren<TFormHexEdit*>().back()->windowTitle(),
                 QStringLiteral("Hex Edit - caf") + QChar(0xE9) + " 1.bin");
        // Windows opened earlier keep the titles of their own images after later loads.
        QCOMPARE(disassembly->windowTitle(), QStringLiteral("Disassembler - game.exe"));
        QCOMPARE(hex->windowTitle(), QStringLiteral("Hex Edit - game.exe"));

        // A failed load names no file, nor do the windows opened over its image.
        fixture.Select("big.bin", std::vector<std::uint8_t>(MaxFileSize + 1));
        fixture.Click(form.ButtonLoadFileBin);
        QCOMPARE(form.windowTitle(), main);
        fixture.Click(form.ButtonDisAss);
        QCOMPARE(form.findChildren<TFormDis*>().back()->windowTitle(),
                 QStringLiteral("Disassembler"));

        // An error of the file layer keeps the image before it, and its caption.
        fixture.Select("keep.bin", {1});
        fixture.Click(form.ButtonLoadFileBin);
        fixture.Select("gone.bin", {1});
        // The file is removed after it was selected, so it is still listed but cannot be opened;
        // the load reports "File not found" and keeps the earlier image and its caption.
        std::filesystem::remove(fixture.Folder.Path() / "gone.bin");
        fixture.Click(form.ButtonLoadFilePSE);
        QCOMPARE(form.windowTitle(), main + " - keep.bin");
        QCOMPARE(fixture.Reports.Reports,
                 std::vector<std::string>{"File not found\n" + fixture.Path("gone.bin")});
    }

    void InputOutputErrorKeepsThePreviousImage() {
        TFrontEndFixture fixture;
        TFormFrontEnd& form = fixture.Form;
        fixture.Select("keep.bin", {7, 8});
        fixture.Click(form.ButtonLoadFileBin);
        const std::shared_ptr<TAccess> previous = form.Image();
        QVERIFY(previous);

        // Both load buttons are tried, each with a freshly selected file removed before the click,
        // and the same image pointer must remain after each.
        for (QPushButton* button : {form.ButtonLoadFileBin, form.ButtonLoadFilePSE}) {
            fixture.Select("gone.bin", {1, 2, 3});
            std::filesystem::remove(fixture.Folder.Path() / "gone.bin");
            fixture.Click(button);
            QCOMPARE(form.Image(), previous);
        }
        const std::string gone = "File not found\n" + fixture.Path("gone.bin");
        // One report per button, both naming the same missing path, and no messages.
        QCOMPARE(fixture.Reports.Reports, (std::vector<std::string>{gone, gone}));
        QVERIFY(fixture.Messages.Messages.empty());
        QCOMPARE(previous->ReadByte(1), std::uint8_t(8));
    }

    void AboutBoxShowsItsBannerAndClosesWithOk() {
        TFormFrontEnd form;
        form.show();
        // QPointer clears itself when the box is deleted, so a null pointer after trigger() shows
        // the box was destroyed on closing, not just hidden.
        QPointer<TFormAbout> shown;
        QStringList lines;
        // The lines are copied inside the callback, because the box no longer exists once
        // trigger() returns.
        AnswerAboutBox([&](TFormAbout& about) {
            shown = &about;
            lines = about.Memo1->toPlainText().split(u'\n');
            QCOMPARE(about.windowTitle(), QStringLiteral("About"));
            QCOMPARE(about.size(), QSize(442, 324));
            QCOMPARE(about.pos(), QPoint(200, 108));
            QCOMPARE(about.parentWidget(), nullptr);
            QVERIFY(about.isModal());
            QCOMPARE(about.Memo1->geometry(), QRect(8, 8, 425, 257));
            QVERIFY(about.Memo1->isReadOnly());
            QCOMPARE(QFontInfo(about.Memo1->font()).pixelSize(), 16);
            QCOMPARE(QFontInfo(about.Memo1->font()).family(), QStringLiteral("Liberation Mono"));
            QCOMPARE(about.focusWidget(), about.Memo1);
            QCOMPARE(about.ButtonClose->geometry(), QRect(168, 280, 97, 33));
            QCOMPARE(about.ButtonClose->text(), QStringLiteral("OK"));
            QVERIFY(about.ButtonClose->font().bold());
        });
        // trigger() blocks in the box's modal loop until the queued callback clicks OK.
        form.About1->trigger();
        QVERIFY(shown.isNull()); // destroyed once it closed

        const QString stars(39, u'*');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], stars);
        // 1 star, 14 spaces, the 11 characters of "KELPO V 1.0", 12 spaces and 1 star make 39, the
        // width of the star lines.
        QCOMPARE(lines[1], u'*' + QString(14, u' ') + "KELPO V 1.0" + QString(12, u' ') + u'*');
        QCOMPARE(lines[1].size(), 39);
        QCOMPARE(lines[2], stars);
        QVERIFY(lines[3].isEmpty());
        // Only the emptiness of the last lines is checked, so their wording can change without
        // failing the test.
        QVERIFY(!lines[4].isEmpty());
        QVERIFY(lines[5].isEmpty());
        QVERIFY(!lines[6].isEmpty());
        QVERIFY(!lines[7].isEmpty());

        // A second showing is a fresh box.
        QPointer<TFormAbout> second;
        // The second box is inspected and closed the same way; a null pointer afterwards means it
        // was also a new box, destroyed on closing.
        AnswerAboutBox([&](TFormAbout& about) { second = &about; });
        form.About1->trigger();
        QVERIFY(second.isNull());
        QVERIFY(form.isVisible());
    }
};

int main(int argc, char** argv) {
    // The application object must exist before the test creates any widget, and qExec then runs
    // each private slot in turn.
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TFrontendTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FrontendTest.moc"
