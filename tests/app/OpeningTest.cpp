// Opening files other than through the chooser: kelpo's command line, files dropped on the
// main window and on a disassembly window, File -> Open... and File -> Recent Files. Each
// opens a disassembly window over a file that loaded, and none over one that did not.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "app/Frontend.h"
#include "app/RecentFilesStore.h"
#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/EffectiveNames.h"
#include "support/ElfFiles.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "support/SettingsStore.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"

using namespace kelpo;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TReportRecorder;
using kelpo::testing::TTempDir;
using kelpo::testing::TTestSettingsStore;

namespace {

const std::vector<std::uint8_t> Exe = testing::MakePsxExe(0x80010000, 8, {1, 2, 3, 4, 5, 6, 7, 8});

// The disassembly windows the main window shows.
QList<TFormDis*> ShownViews(const TFormFrontEnd& form) {
    QList<TFormDis*> shown;
    for (TFormDis* view : form.findChildren<TFormDis*>())
        if (view->isVisible()) shown << view;
    return shown;
}

QMimeData* FileData(const std::vector<std::string>& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& file : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(file));
    data->setUrls(urls);
    return data;
}

// Drags the data over the widget and drops it there, as a file manager does; whether the
// drag was welcomed.
bool DragAndDrop(QWidget& target, const QMimeData& data) {
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return true;
}

std::string NameAt(const TAccess& image, std::uint32_t address) {
    return std::string(EffectiveName(image, address));
}

} // namespace

class TOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void CommandLineOpensTheFileWithItsSymbols() {
        TTempDir dir;
        const std::string exe = dir.Write("game.exe", Exe);
        const std::string first =
            dir.Write("first.sym", std::string("80010000 start\n80010004 two\n"));
        const std::string later = dir.Write("later.sym", std::string("80010000 main\n"));
        TMessageRecorder messages;
        TReportRecorder reports;
        TFormFrontEnd form;
        form.show();
        form.StartWith(ParseKelpoArguments({"--symbols", first, exe, "--symbols", later}));

        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        const QList<TFormDis*> views = ShownViews(form);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->Image, form.Image());
        QCOMPARE(views[0]->FileName, exe);
        QCOMPARE(views[0]->View.CurrentAddress, 0x80010000u);
        // Both files, in the order given: the later one's name wins.
        QCOMPARE(NameAt(*form.Image(), 0x80010000), std::string("main"));
        QCOMPARE(NameAt(*form.Image(), 0x80010004), std::string("two"));
        QCOMPARE(messages.Messages.size(), std::size_t(2)); // one import message each
        QVERIFY(reports.Reports.empty());
        QVERIFY(form.windowTitle().endsWith(QStringLiteral(" - game.exe")));
    }

    void ToldKindsWinOverTheContent() {
        TTempDir dir;
        const std::string exe = dir.Write("game.exe", Exe);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.StartWith(ParseKelpoArguments({"--raw", exe}));
        QVERIFY(dynamic_cast<const TAcFile*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0u);
        QCOMPARE(ShownViews(form).size(), 1);
        QVERIFY(messages.Messages.empty());
    }

    // A load that fails says why in the window's own words, and nothing opens over it; the
    // symbol files are not read.
    void FailedCommandLineLoadsOpenNoWindow() {
        TTempDir dir;
        const std::string big = dir.Write("big.bin", std::vector<std::uint8_t>(MaxFileSize + 1, 0));
        const std::string exe = dir.Write("game.exe", Exe);
        const std::string sym = dir.Write("x.sym", std::string("80010000 main\n"));
        const struct {
            std::vector<std::string> Arguments;
            const char* Message; // nullptr: not compared
        } cases[] = {
            {{big}, "File Too Large."},
            {{"--symbols", sym, big}, "File Too Large."},
            {{"--elf", exe}, "Cant load ELF file: not an ELF file."},
            {{"--ram", exe}, nullptr},
            {{(dir.Path() / "missing.exe").string()}, nullptr},
            {{dir.Path().string()}, nullptr},
        };
        for (const auto& c : cases) {
            TMessageRecorder messages;
            TReportRecorder reports;
            TFormFrontEnd form;
            form.StartWith(ParseKelpoArguments(c.Arguments));
            QVERIFY2(ShownViews(form).isEmpty(), c.Arguments.back().c_str());
            QCOMPARE(messages.Messages.size() + reports.Reports.size(), std::size_t(1));
            // Each message names the file it is about, as the command line gave it.
            if (c.Message)
                QCOMPARE(messages.Messages,
                         std::vector<std::string>{c.Message + ("\n" + c.Arguments.back())});
            QVERIFY(!form.Image() || form.Image()->Failed);
            QCOMPARE(form.windowTitle(), QStringLiteral("Kelpo V1.0 - written by the Kelpo team"));
        }
    }

    void FilesDroppedOnTheMainWindowOpen() {
        TTempDir dir;
        const std::string elf = dir.Write(
            "game.elf", testing::BuildElf(0x80010008, {{0x80010000, {1, 2, 3, 4}, 0x10}}).Bytes);
        const std::string exe = dir.Write("game.exe", Exe);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();

        // Anything but local files is refused at once.
        QMimeData text;
        text.setText(QStringLiteral("game.exe"));
        QVERIFY(!DragAndDrop(form, text));
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.com/game.exe"))});
        QVERIFY(!DragAndDrop(form, web));
        QVERIFY(!form.Image());

        // The kind is told from the content; of several files the first opens.
        std::unique_ptr<QMimeData> files(FileData({elf, exe}));
        QVERIFY(DragAndDrop(form, *files));
        QCOMPARE(form.Image()->Symbols.SymbolName(0x80010008), std::string("pc0"));
        QList<TFormDis*> views = ShownViews(form);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->FileName, elf);

        std::unique_ptr<QMimeData> one(FileData({exe}));
        QVERIFY(DragAndDrop(form, *one));
        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        QCOMPARE(ShownViews(form).size(), 2);
        QVERIFY(messages.Messages.empty());

        // A file that fails opens nothing more.
        const std::string big = dir.Write("big.bin", std::vector<std::uint8_t>(MaxFileSize + 1, 0));
        std::unique_ptr<QMimeData> failing(FileData({big}));
        QVERIFY(DragAndDrop(form, *failing));
        QCOMPARE(messages.Messages, std::vector<std::string>{"File Too Large.\n" + big});
        QCOMPARE(ShownViews(form).size(), 2);
    }

    void SymbolFilesDroppedOnADisassemblyWindowAreImported() {
        TTempDir dir;
        const std::string exe = dir.Write("game.exe", Exe);
        const std::string map = dir.Write("a.sym", std::string("80010000 start\n80010004 loop\n"));
        const std::string later = dir.Write("b.sym", std::string("80010004 again\n"));
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.StartWith(ParseKelpoArguments({exe}));
        QCOMPARE(ShownViews(form).size(), 1);
        TFormDis& view = *ShownViews(form)[0];

        std::unique_ptr<QMimeData> files(FileData({map, later}));
        QVERIFY(DragAndDrop(view, *files));
        QCOMPARE(NameAt(*view.Image, 0x80010000), std::string("start"));
        QCOMPARE(NameAt(*view.Image, 0x80010004), std::string("again"));
        QCOMPARE(messages.Messages.size(), std::size_t(2));
        // A drop on a disassembly window opens nothing.
        QCOMPARE(ShownViews(form).size(), 1);

        QMimeData text;
        text.setText(QStringLiteral("80010000 other"));
        QVERIFY(!DragAndDrop(view, text));
        QCOMPARE(NameAt(*view.Image, 0x80010000), std::string("start"));
    }

    void OpenAsksForAFileAndRemembersItsFolder() {
        TTestSettingsStore store;
        TTempDir dir;
        const std::string exe = dir.Write("game.exe", Exe);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        QCOMPARE(form.Open1->text(), QStringLiteral("&Open..."));
        QCOMPARE(form.File2->actions().first(), form.Open1);

        {
            QStringList filters;
            testing::TModalScript script(
                {testing::ChooseFile(QString::fromStdString(exe), &filters)});
            ChooseFromFileMenu(form, Qt::Key_O);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
            QCOMPARE(filters, (QStringList{QStringLiteral("PS-X EXE (*.exe *.psx)"),
                                           QStringLiteral("ELF (*.elf)"),
                                           QStringLiteral("RAM dumps (*.bin *.ram *.dmp *.mem)"),
                                           QStringLiteral("Disc images (*.cue *.bin *.iso *.img)"),
                                           QStringLiteral("All files (*)")}));
            QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
            QCOMPARE(ShownViews(form).size(), 1);
        }

        // The next time it starts in that folder, and a cancel opens nothing.
        QString startFolder;
        testing::TModalScript again({[&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            startFolder = dialog->directory().absolutePath();
            dialog->reject();
        }});
        ChooseFromFileMenu(form, Qt::Key_O);
        QTRY_VERIFY(again.Done());
        QCOMPARE(startFolder, QString::fromStdString(dir.Path().string()));
        QCOMPARE(ShownViews(form).size(), 1);
        QVERIFY(messages.Messages.empty());
    }

    // Every file that loads becomes the first recent file with the kind it loaded as; a
    // file that is gone is greyed until it is removed.
    void RecentFilesRememberTheKindAndGreyMissingFiles() {
        TTestSettingsStore store;
        TTempDir dir;
        const std::string exe = dir.Write("game.exe", Exe);
        // A PS-X EXE loaded as raw bytes opens as raw bytes again.
        const std::string data = dir.Write("data.exe", Exe);
        const std::string gone = dir.Write("gone.bin", std::vector<std::uint8_t>{1, 2, 3, 4});
        TMessageRecorder messages;
        TReportRecorder reports;
        TFormFrontEnd form;
        form.show();
        QCOMPARE(RecentTexts(form),
                 (QStringList{QStringLiteral("(none)"), QString(),
                              QStringLiteral("Remove &Missing"), QStringLiteral("&Clear List")}));

        form.StartWith(ParseKelpoArguments({gone}));
        form.StartWith(ParseKelpoArguments({"--raw", data}));
        form.StartWith(ParseKelpoArguments({exe}));
        form.StartWith(ParseKelpoArguments({(dir.Path() / "missing").string()})); // not kept
        QCOMPARE(reports.Reports,
                 std::vector<std::string>{"File not found\n" + (dir.Path() / "missing").string()});
        std::filesystem::remove(gone);
        const QString folder = QString::fromStdString(dir.Path().string());
        QCOMPARE(RecentTexts(form),
                 (QStringList{QStringLiteral("&1 %1/game.exe (psx)").arg(folder),
                              QStringLiteral("&2 %1/data.exe (raw)").arg(folder),
                              QStringLiteral("&3 %1/gone.bin (raw)").arg(folder), QString(),
                              QStringLiteral("Remove &Missing"), QStringLiteral("&Clear List")}));
        const QList<QAction*> items = form.RecentFiles1->actions();
        QVERIFY(items[0]->isEnabled());
        QVERIFY(items[1]->isEnabled());
        QVERIFY(!items[2]->isEnabled());

        // Chosen by its number: opens as raw bytes, and becomes the first.
        const qsizetype before = ShownViews(form).size();
        ChooseRecent(form, Qt::Key_2);
        QVERIFY(dynamic_cast<const TAcFile*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0u);
        QCOMPARE(ShownViews(form).size(), before + 1);
        QVERIFY(RecentTexts(form).first().endsWith(QStringLiteral("/data.exe (raw)")));

        ChooseRecent(form, Qt::Key_M); // Remove Missing
        QCOMPARE(ReadRecentFiles().size(), std::size_t(2));
        QVERIFY(!RecentTexts(form).join(QLatin1Char('\n')).contains(QStringLiteral("gone.bin")));

        // Kept in the store for the next run.
        store.Reopen();
        QCOMPARE(ReadRecentFiles(),
                 (std::vector<TRecentFile>{{data, TImageKind::Raw}, {exe, TImageKind::Psx}}));
        ChooseRecent(form, Qt::Key_C); // Clear List
        QVERIFY(ReadRecentFiles().empty());
        QCOMPARE(RecentTexts(form).first(), QStringLiteral("(none)"));
        QVERIFY(messages.Messages.empty());
    }

private:
    // Opens the File menu with Alt+F and chooses the item of the key.
    static void ChooseFromFileMenu(TFormFrontEnd& form, Qt::Key key) {
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, form.File2);
        QTest::keyClick(menu, key);
    }

    // Opens File -> Recent Files by keys and chooses the item of the key in it.
    static void ChooseRecent(TFormFrontEnd& form, Qt::Key key) {
        ChooseFromFileMenu(form, Qt::Key_F);
        auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(submenu, form.RecentFiles1);
        QTest::keyClick(submenu, key);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The Recent Files menu's items as it shows them when opened by keys ("" for the
    // separator); closed again with Escape.
    static QStringList RecentTexts(TFormFrontEnd& form) {
        ChooseFromFileMenu(form, Qt::Key_F);
        QStringList texts;
        auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (submenu != form.RecentFiles1) return {QStringLiteral("the menu did not open")};
        for (const QAction* item : submenu->actions())
            texts << item->text();
        while (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        return texts;
    }
};

int main(int argc, char** argv) {
    // Nothing of the user's own settings is read or written, whatever a test does.
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TOpeningTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OpeningTest.moc"
