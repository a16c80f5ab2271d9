// Keeping and taking back edits in real windows: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in the hex
// editor and the disassembly window over one image, Replace with NOP and Restore Original,
// Save Image As and Export Edits through the save dialog answered as a user would, and what
// they say when they cannot.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "base/runtime/FileReplace.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/AnswerQueue.h"
#include "support/IpsApplier.h"
#include "support/ModalScript.h"
#include "support/TempFiles.h"
#include "windows/dialogs/FormFind.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using namespace kelpo::hexgrid;
using kelpo::testing::Counting;
using kelpo::testing::TAnswerQueue;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TTempDir;

namespace {

// Brings the window to the front, as a click on it would; keys and shortcuts then reach it.
void Activate(QWidget* window) {
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// Opens a menu of the window's menu bar by its Alt key and chooses the item by its letter.
void ChooseMenuItem(QWidget* window, Qt::Key menuKey, Qt::Key itemKey) {
    Activate(window);
    QTest::keyClick(window, menuKey, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QTest::keyClick(menu, itemKey);
}

// The Edit menu's items as the menu shows them, opened by its Alt key and closed again.
std::pair<bool, bool> UndoRedoShown(QWidget* window, QAction* undo, QAction* redo) {
    Activate(window);
    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const std::pair<bool, bool> shown{undo->isEnabled(), redo->isEnabled()};
    if (menu) QTest::keyClick(menu, Qt::Key_Escape);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return menu ? shown : std::pair{true, true};
}

// One cell of the hex editor as drawn: the text in the view font on its background.
bool ShowsCell(TFormHexEdit& form, int column, int row, std::string_view text, TColor background) {
    const QImage shot = form.Client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(1, 1, QImage::Format_RGB32);
    int width = 0;
    int height = 0;
    {
        TCanvas measure(expected);
        measure.SetFontName("Courier New");
        measure.SetFontSize(10);
        width = measure.TextWidth(text);
        height = measure.TextHeight(text);
    }
    expected = QImage(width, height, QImage::Format_RGB32);
    {
        TCanvas canvas(expected);
        canvas.SetFontName("Courier New");
        canvas.SetFontSize(10);
        canvas.SetFontColor(clBlack);
        canvas.SetBrushColor(background);
        canvas.TextOut(0, 0, text);
    }
    return shot.copy(HexCellX(column), RowY(row), width, height) == expected;
}

} // namespace

class TKeepingEditsTest : public QObject {
    Q_OBJECT

private:
    TTempDir Dir;
    QString Folder = QString::fromStdString(Dir.Path().string());

    std::unique_ptr<TFormHexEdit> OpenHex(const std::shared_ptr<TAccess>& image,
                                          const std::string& fileName) {
        auto form = std::make_unique<TFormHexEdit>();
        form->Image = image;
        form->FileName = fileName;
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }

    std::unique_ptr<TFormDis> OpenDis(const std::shared_ptr<TAccess>& image,
                                      const std::string& fileName) {
        auto form = std::make_unique<TFormDis>(nullptr);
        form->Image = image;
        form->FileName = fileName;
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }

    template <typename TImage>
    std::shared_ptr<TImage> Load(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                 std::string& fileName) {
        fileName = Dir.Write(name, bytes);
        auto image = std::make_shared<TImage>();
        image->LoadFromFile(fileName);
        return image;
    }

private slots:
    // One history for the image: what one window does, the other takes back or replays, and
    // each shows it at its next drawing; the Edit menus grey what has nothing to do.
    void UndoAndRedoWorkAcrossBothWindows() {
        std::string fileName;
        const auto image = Load<TAcFile>("undo.bin", Counting(64, 0x10), fileName);
        const auto hex = OpenHex(image, fileName);
        const auto dis = OpenDis(image, fileName);
        QVERIFY(hex && dis);
        QCOMPARE(UndoRedoShown(hex.get(), hex->Undo1, hex->Redo1), std::pair(false, false));
        QCOMPARE(UndoRedoShown(dis.get(), dis->Undo1, dis->Redo1), std::pair(false, false));

        Activate(hex.get());
        QTest::keyClicks(hex.get(), QStringLiteral("a53c"));
        QCOMPARE(image->ReadByte(0), std::uint8_t(0xA5));
        QCOMPARE(image->ReadByte(1), std::uint8_t(0x3C));
        QVERIFY(hex->Undo1->isEnabled());

        // Ctrl+Z in the disassembly window takes back the byte typed last in the hex editor.
        Activate(dis.get());
        QVERIFY(dis->Undo1->isEnabled());
        const QImage before = dis->ViewBitmap().copy();
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(1), std::uint8_t(0x11));
        QVERIFY(!image->IsModified(1));
        QCOMPARE(image->ReadByte(0), std::uint8_t(0xA5));
        QVERIFY(dis->ViewBitmap() != before); // the word drawn again with the byte taken back
        QCOMPARE(UndoRedoShown(dis.get(), dis->Undo1, dis->Redo1), std::pair(true, true));

        // The hex editor shows it at its next drawing, unmarked; Ctrl+Y puts it back, marked.
        Activate(hex.get());
        QTest::keyClick(hex.get(), Qt::Key_Right);
        QTest::keyClick(hex.get(), Qt::Key_Left);
        QVERIFY(ShowsCell(*hex, 1, 0, "11", ButtonFaceColor()));
        QVERIFY(ShowsCell(*hex, 0, 0, "A5", clYellow));
        QTest::keyClick(hex.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(1), std::uint8_t(0x3C));
        QVERIFY(ShowsCell(*hex, 1, 0, "3C", clYellow));

        // Both back in the hex editor: nothing left to take back.
        QTest::keyClick(hex.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(hex.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(0), std::uint8_t(0x10));
        QVERIFY(!image->IsModified(0));
        QVERIFY(ShowsCell(*hex, 0, 0, "10", ButtonFaceColor()));
        QCOMPARE(UndoRedoShown(hex.get(), hex->Undo1, hex->Redo1), std::pair(false, true));
        QTest::keyClick(hex.get(), Qt::Key_Z, Qt::ControlModifier); // greyed: does nothing
        QCOMPARE(image->ReadByte(0), std::uint8_t(0x10));

        // Ctrl+Shift+Z replays in the disassembly window, and its drawing follows.
        Activate(dis.get());
        QTest::keyClick(dis->Client, Qt::Key_Home); // drawn over the bytes as they are now
        const QImage undone = dis->ViewBitmap().copy();
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(image->ReadByte(0), std::uint8_t(0xA5));
        QVERIFY(image->IsModified(0));
        QVERIFY(dis->ViewBitmap() != undone);
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(dis->ViewBitmap() == undone);
        // Read Again clears the history, and the items grey.
        QTest::mouseClick(dis->ButtonReRead, Qt::LeftButton);
        QCOMPARE(UndoRedoShown(dis.get(), dis->Undo1, dis->Redo1), std::pair(false, false));
    }

    // Side by side over one image, each window shows what the other did at once: a NOP
    // from the disassembly window's Edit menu, a byte typed in the hex editor, and undo and
    // redo in either, without a key pressed in the window that did not act.
    void BothWindowsShowEveryChangeAtOnce() {
        std::string fileName;
        const std::vector<std::uint8_t> code{0xE8, 0xFF, 0xBD, 0x27, 0x10, 0x00, 0x00, 0x0C};
        const auto image =
            Load<TAcFilePSE>("both.exe", testing::MakePsxExe(0x80010000, 8, code), fileName);
        const auto dis = OpenDis(image, fileName);
        const auto hex = OpenHex(image, fileName);
        QVERIFY(dis && hex);
        // What the disassembly window shows against what it draws once told to.
        const auto disShowsTheImage = [&] {
            const QImage shown = dis->ViewBitmap().copy();
            dis->FormPaint();
            return dis->ViewBitmap() == shown;
        };

        ChooseMenuItem(dis.get(), Qt::Key_E, Qt::Key_N); // Edit, Replace with NOP
        QCOMPARE(image->ReadByte(0x80010000), std::uint8_t(0));
        QVERIFY(ShowsCell(*hex, 3, 0, "00", clYellow));
        Activate(hex.get());
        QVERIFY(ShowsCell(*hex, 3, 0, "00", clYellow));

        QTest::keyClicks(hex.get(), QStringLiteral("c0"));
        QCOMPARE(image->ReadByte(0x80010000), std::uint8_t(0xC0));
        QVERIFY(disShowsTheImage());

        QTest::keyClick(hex.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(0x80010000), std::uint8_t(0));
        QVERIFY(disShowsTheImage());
        QTest::keyClick(hex.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(disShowsTheImage());
        QVERIFY(ShowsCell(*hex, 3, 0, "27", ButtonFaceColor()));

        Activate(dis.get());
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(image->ReadByte(0x80010003), std::uint8_t(0));
        QVERIFY(ShowsCell(*hex, 3, 0, "00", clYellow));
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ShowsCell(*hex, 3, 0, "27", ButtonFaceColor()));
    }

    void ReplaceWithNopAndRestoreOriginalActOnTheCurrentWord() {
        std::string fileName;
        const std::vector<std::uint8_t> code{0xE8, 0xFF, 0xBD, 0x27, 0x10, 0x00,
                                             0x00, 0x0C, 0x21, 0x20, 0x40, 0x00};
        const auto image =
            Load<TAcFilePSE>("nop.exe", testing::MakePsxExe(0x80010000, 12, code), fileName);
        const auto dis = OpenDis(image, fileName);
        QVERIFY(dis);
        Activate(dis.get());
        QTest::keyClick(dis->Client, Qt::Key_Down);
        QCOMPARE(dis->View.CurrentAddress, 0x80010004u);

        ChooseMenuItem(dis.get(), Qt::Key_E, Qt::Key_N);
        for (std::uint32_t k = 0; k < 4; ++k) {
            QCOMPARE(image->ReadByte(0x80010004 + k), std::uint8_t(0));
            QVERIFY(image->IsModified(0x80010004 + k));
        }
        QCOMPARE(image->ReadByte(0x80010000), std::uint8_t(0xE8));
        QCOMPARE(image->ReadByte(0x80010008), std::uint8_t(0x21));

        ChooseMenuItem(dis.get(), Qt::Key_E, Qt::Key_O);
        for (std::uint32_t k = 0; k < 4; ++k) {
            QCOMPARE(image->ReadByte(0x80010004 + k), code[4 + k]);
            QVERIFY(!image->IsModified(0x80010004 + k));
        }
        // Each was one action: the restore, then the NOP, taken back in turn.
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(0x80010007), std::uint8_t(0));
        QVERIFY(image->IsModified(0x80010007));
        QTest::keyClick(dis->Client, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(image->ReadByte(0x80010007), std::uint8_t(0x0C));
        QVERIFY(!image->IsModified(0x80010007));
        QVERIFY(!image->CanUndo());

        // A word typed over in another window is restored from the file as loaded.
        image->WriteByte(0x80010009, 0x77);
        QTest::keyClick(dis->Client, Qt::Key_Down);
        ChooseMenuItem(dis.get(), Qt::Key_E, Qt::Key_O);
        QCOMPARE(image->ReadByte(0x80010009), std::uint8_t(0x20));
        QVERIFY(!image->IsModified(0x80010009));
    }

    // Save Image As from the hex editor's menu: the dialog answered with a name, the file
    // written with the edits; over the loaded file itself only after Yes; a write that fails
    // says why and leaves the target.
    void SaveImageAsWritesTheChosenFile() {
        std::string loaded;
        const std::vector<std::uint8_t> original = Counting(100, 0x20);
        const auto image = Load<TAcFile>("game.bin", original, loaded);
        const auto hex = OpenHex(image, loaded);
        QVERIFY(hex);
        TMessageRecorder messages;
        Activate(hex.get());
        QTest::keyClicks(hex.get(), QStringLiteral("ffee"));
        std::vector<std::uint8_t> edited = original;
        edited[0] = 0xFF;
        edited[1] = 0xEE;

        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("saved.bin"));
        ChooseMenuItem(hex.get(), Qt::Key_F, Qt::Key_A);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(answers.Shown.front(), QStringLiteral("Save Image As"));
        const std::string saved = (Dir.Path() / "saved.bin").string();
        QVERIFY(testing::ReadBytes(saved) == edited);
        TAcFile again;
        again.LoadFromFile(saved);
        QCOMPARE(again.ReadByte(1), std::uint8_t(0xEE));
        QVERIFY(testing::ReadBytes(loaded) == original);

        // Over the loaded file itself: No leaves it, Yes writes it.
        answers.Save(Folder, QStringLiteral("game.bin"));
        answers.Press(QStringLiteral("No"));
        ChooseMenuItem(hex.get(), Qt::Key_F, Qt::Key_A);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Shown.back(),
                 QStringLiteral("game.bin is the file the image was loaded from.\nWrite over it?"));
        QVERIFY(testing::ReadBytes(loaded) == original);
        answers.Save(Folder, QStringLiteral("game.bin"));
        answers.Press(QStringLiteral("Yes"));
        ChooseMenuItem(hex.get(), Qt::Key_F, Qt::Key_A);
        QVERIFY(answers.Done());
        QVERIFY(testing::ReadBytes(loaded) == edited);

        // The disk fills up as the new file is flushed: the message says so, the old file stays.
        QTest::keyClicks(hex.get(), QStringLiteral("dd"));
        SetReplaceFault([](const char* step) { return std::string(step) == "flush" ? ENOSPC : 0; });
        answers.Save(Folder, QStringLiteral("saved.bin"));
        ChooseMenuItem(hex.get(), Qt::Key_F, Qt::Key_A);
        SetReplaceFault(nullptr);
        QVERIFY(answers.Done());
        for (auto& m : messages.Messages)
            qWarning("msg %s", m.c_str());
        QCOMPARE(messages.Messages, std::vector<std::string>{saved + "\nDisk full"});
        QVERIFY(testing::ReadBytes(saved) == edited);
        QCOMPARE(answers.Unexpected, QStringList());
    }

    // Export Edits from the disassembly window's menu: the form by the file filter, the
    // extension by the form; a patch that applies to the loaded file as Save As writes it,
    // codes for memory; what cannot be exact says why and writes nothing.
    void ExportEditsWritesAPatchOrCheatCodes() {
        std::string loaded;
        const std::vector<std::uint8_t> original =
            testing::MakePsxExe(0x80010000, 16, Counting(16, 0x40));
        const auto image = Load<TAcFilePSE>("game.exe", original, loaded);
        const auto dis = OpenDis(image, loaded);
        QVERIFY(dis);
        TMessageRecorder messages;
        ChooseMenuItem(dis.get(), Qt::Key_E, Qt::Key_N); // a NOP over 80010000
        const std::uint8_t odd[] = {0x5A};
        image->WriteByte(0x80010009, odd[0]);

        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("edits"), QStringLiteral("IPS Patch (*.ips)"));
        ChooseMenuItem(dis.get(), Qt::Key_F, Qt::Key_E);
        answers.Save(Folder, QStringLiteral("codes"), QStringLiteral("Cheat Codes (*.txt)"));
        ChooseMenuItem(dis.get(), Qt::Key_F, Qt::Key_E);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(answers.Filters.front(), (QStringList{QStringLiteral("IPS Patch (*.ips)"),
                                                       QStringLiteral("Cheat Codes (*.txt)")}));
        const testing::TAppliedIps applied =
            testing::ApplyIps(original, testing::ReadBytes((Dir.Path() / "edits.ips").string()));
        QCOMPARE(applied.Problem, std::string());
        QVERIFY(applied.File == BuildSavedFile(*image).Bytes);
        QCOMPARE(testing::ReadFile((Dir.Path() / "codes.txt").string()),
                 std::string("80010000 0000\n80010002 0000\n30010009 005A\n"));
        QVERIFY(messages.Messages.empty());

        // A raw image's addresses are no memory cheat codes reach: said, nothing written.
        std::string rawName;
        const auto raw = Load<TAcFile>("data.bin", Counting(16, 0), rawName);
        const auto hex = OpenHex(raw, rawName);
        QVERIFY(hex);
        Activate(hex.get());
        QTest::keyClicks(hex.get(), QStringLiteral("99"));
        answers.Save(Folder, QStringLiteral("raw-codes"), QStringLiteral("Cheat Codes (*.txt)"));
        ChooseMenuItem(hex.get(), Qt::Key_F, Qt::Key_E);
        QVERIFY(answers.Done());
        QCOMPARE(messages.Messages,
                 std::vector<std::string>{"Cheat codes reach only 80000000 to 80FFFFFF; 1 edited "
                                          "byte lies outside, the first at 00000000."});
        QVERIFY(!std::filesystem::exists(Dir.Path() / "raw-codes.txt"));
    }

    // With Ctrl held a key is a shortcut, never a byte typed, in either column.
    void CtrlHeldTypesNothingInTheHexEditor() {
        std::string fileName;
        const auto image = Load<TAcFile>("ctrl.bin", Counting(32, 0x30), fileName);
        const auto hex = OpenHex(image, fileName);
        QVERIFY(hex);
        Activate(hex.get());
        // Ctrl+F is Find, in the active window: its dialog is cancelled.
        const auto cancelFind = [](QWidget& modal) {
            if (auto* find = qobject_cast<kelpo::TFormFind*>(&modal))
                QTest::mouseClick(find->ButtonCancel, Qt::LeftButton);
            else
                modal.close();
        };
        testing::TModalScript findDialogs({cancelFind, cancelFind});
        for (const Qt::Key key : {Qt::Key_F, Qt::Key_A, Qt::Key_1})
            QTest::keyClick(hex.get(), key, Qt::ControlModifier);
        QCOMPARE(hex->Cursor.PendingDigit, NoPendingDigit);
        QTest::mouseClick(hex->Client, Qt::LeftButton, {}, QPoint(CharCellX(0), RowY(0)));
        QTest::keyClick(hex.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(hex->Cursor.CurrentAddress, 0u);
        QCOMPARE(image->ReadByte(0), std::uint8_t(0x30));
        QVERIFY(!image->IsModified(0));
        QVERIFY(!image->CanUndo());
        QCOMPARE(findDialogs.Unexpected, QStringList());
        // Without Ctrl the same key is typed.
        QTest::keyClick(hex.get(), Qt::Key_F);
        QCOMPARE(image->ReadByte(0), std::uint8_t('f'));
        // Ctrl with a cursor key still moves.
        QTest::keyClick(hex.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(hex->Cursor.CurrentAddress, image->HighAddress);
    }

    // The menu bar takes its own height: the client area below it keeps the designed size,
    // so the last row of the grid is as visible as before.
    void TheHexEditorsMenuBarLeavesTheWholeGridVisible() {
        std::string fileName;
        const auto image = Load<TAcFile>("rows.bin", Counting(1000, 0), fileName);
        const auto hex = OpenHex(image, fileName);
        QVERIFY(hex);
        const int bar = hex->menuBar()->height();
        QVERIFY(bar > 0);
        QCOMPARE(hex->Client->geometry(), QRect(0, bar, 579, 490));
        QVERIFY(RowY(23) + RowPitch <= hex->Client->height());
        // One bar: File, Edit, View and Go.
        QCOMPARE(hex->menuBar()->actions().size(), 4);
        QCOMPARE(hex->File1->title(), QStringLiteral("&File"));
        QCOMPARE(hex->Edit1->title(), QStringLiteral("&Edit"));
        QCOMPARE(hex->View1->title(), QStringLiteral("&View"));
        QCOMPARE(hex->Go1->title(), QStringLiteral("&Go"));
        QVERIFY(ShowsCell(*hex, 15, 23, "7F", ButtonFaceColor()));
    }
};

QTEST_MAIN(TKeepingEditsTest)
#include "KeepingEditsTest.moc"
