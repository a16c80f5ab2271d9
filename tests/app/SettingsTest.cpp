// What the program remembers across runs: window places and sizes, the folders of its file
// dialogs, recent files and decoding options, kept through a close and a new start; a store
// spoiled in any way counted as empty; and --reset-settings' forgetting.

#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "app/Frontend.h"
#include "app/RecentFilesStore.h"
#include "gui/Application.h"
#include "gui/DialogFolders.h"
#include "gui/Settings.h"
#include "gui/WindowPlaces.h"
#include "image/kinds/AcFile.h"
#include "support/ModalScript.h"
#include "support/SettingsStore.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/ViewOptions.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using kelpo::testing::TTempDir;
using kelpo::testing::TTestSettingsStore;

namespace {

// Where the windows open when nothing is remembered.
constexpr QPoint MainDesignPlace(260, 192);
constexpr QPoint DisassemblyDesignPlace(382, 121);
constexpr QPoint HexEditorDesignPlace(409, 224);

// Opens the window's File menu with Alt+F and chooses the item of the key.
void ChooseFromFileMenu(QMainWindow& window, Qt::Key key) {
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QTest::keyClick(menu, key);
}

void WriteStoreFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

class TSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void WindowPlacesOutlastTheRun() {
        TTestSettingsStore store;
        QSize viewSize;
        {
            TFormFrontEnd form;
            form.show();
            QCOMPARE(form.pos(), MainDesignPlace);
            auto* view = new TFormDis(&form);
            view->show();
            QCOMPARE(view->pos(), DisassemblyDesignPlace);
            view->move(40, 50);
            view->resize(700, 500);
            viewSize = view->size();
            auto* hex = new TFormHexEdit(&form);
            hex->show();
            hex->move(70, 80);
            form.move(20, 30);
            // The main window's close keeps the places of the windows still open too.
            QVERIFY(form.close());
        }
        store.Reopen();
        TFormFrontEnd form;
        QCOMPARE(form.pos(), QPoint(20, 30));
        TFormDis view(&form);
        QCOMPARE(view.pos(), QPoint(40, 50));
        QCOMPARE(view.size(), viewSize);
        TFormHexEdit hex(&form);
        QCOMPARE(hex.pos(), QPoint(70, 80));

        // A disassembly window that closes by itself keeps its place for the next one.
        view.show();
        view.move(90, 100);
        QVERIFY(view.close());
        store.Reopen();
        TFormDis next(&form);
        QCOMPARE(next.pos(), QPoint(90, 100));
    }

    void FoldersAndRecentFilesOutlastTheRun() {
        TTestSettingsStore store;
        TTempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        const QString fallback = QStringLiteral("/");
        QCOMPARE(DialogStartFolder(QStringLiteral("Save Assembly"), fallback), fallback);
        RememberDialogFolder(QStringLiteral("Save Assembly"), folder + QStringLiteral("/out.txt"));
        const std::vector<TRecentFile> recent{{"/a/b.exe", TImageKind::Psx},
                                              {"/c d/e&f.bin", TImageKind::Ram}};
        WriteRecentFiles(recent);
        RememberDecodingOptions({.Gte = true});
        store.Reopen();
        QCOMPARE(DialogStartFolder(QStringLiteral("Save Assembly"), fallback), folder);
        // Each dialog its own folder.
        QCOMPARE(DialogStartFolder(QStringLiteral("Load Symbols"), fallback), fallback);
        QCOMPARE(ReadRecentFiles(), recent);
        QCOMPARE(RememberedDecodingOptions(), (TDecodingOptions{.Gte = true}));
        // A remembered folder that is gone is no start.
        std::filesystem::remove_all(dir.Path() / "sub");
        RememberDialogFolder(QStringLiteral("Open"), folder + QStringLiteral("/sub/x.exe"));
        QCOMPARE(DialogStartFolder(QStringLiteral("Open"), fallback), fallback);
        RememberDecodingOptions({});
    }

    // Save Assembly starts where it last wrote, also in a new run and in a new window.
    void SaveAssemblyStartsInItsLastFolder() {
        TTestSettingsStore store;
        TTempDir imageFolder;
        TTempDir elsewhere;
        const std::string raw = imageFolder.Write("raw.bin", std::vector<std::uint8_t>{1, 2, 3, 4});
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(raw);
        const QString target = QString::fromStdString((elsewhere.Path() / "list.txt").string());
        {
            TFormDis view(nullptr);
            view.Image = image;
            view.show();
            testing::TModalScript script({testing::ChooseFile(target)});
            ChooseFromFileMenu(view, Qt::Key_B);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
        }
        QVERIFY(std::filesystem::is_regular_file(elsewhere.Path() / "list.txt"));
        store.Reopen();
        TFormDis next(nullptr);
        next.Image = image;
        next.show();
        QString start;
        testing::TModalScript again({[&](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal))
                start = dialog->directory().absolutePath();
            modal.close();
        }});
        ChooseFromFileMenu(next, Qt::Key_B);
        QTRY_VERIFY(again.Done());
        QCOMPARE(start, QString::fromStdString(elsewhere.Path().string()));
    }

    void PlacesOffEveryScreenAreNotReachable() {
        const QList<QRect> screens{{0, 0, 800, 600}, {800, 0, 1024, 768}};
        const struct {
            QRect Bounds;
            bool Reachable;
        } cases[] = {
            {{10, 10, 300, 200}, true},
            {{1500, 600, 300, 200}, true},   // on the second screen only
            {{-236, -10, 300, 200}, true},   // 64 pixels left on screen
            {{-237, 0, 300, 200}, false},    // 63
            {{100, 580, 300, 200}, false},   // 20 pixels of height left
            {{5000, 5000, 300, 200}, false}, // off every screen
            {{-90000, 10, 300, 200}, false},
            {{900, 700, 200, 200}, true},
        };
        for (const auto& c : cases)
            QVERIFY2(PlaceReachable(c.Bounds, screens) == c.Reachable,
                     qPrintable(QStringLiteral("%1,%2").arg(c.Bounds.x()).arg(c.Bounds.y())));
        QVERIFY(!PlaceReachable({0, 0, 300, 200}, {}));
    }

    // However the store is spoiled, the program starts as with none: windows where they were
    // designed (or at a sound place kept, but of the designed size), no recent files, the
    // dialogs' own folders, every option off.
    void SpoiledStoresAreIgnored() {
        CloseSettingsStore();
        QSize designedSize;
        QSize hexDesignedSize;
        {
            TFormDis designed(nullptr);
            designedSize = designed.size();
            TFormHexEdit hexDesigned(nullptr);
            hexDesignedSize = hexDesigned.size();
        }
        const std::string garbage("\x00\xff\xfe[\x01\x02=\x03\n\x80\x81[Windows\n=\x00", 17);
        const struct {
            const char* Why;
            std::string Text; // the store's file
            int Shape;        // 0: a file of Text, 1: a directory, 2: a FIFO
            QPoint ViewPlace = DisassemblyDesignPlace;
            QPoint HexPlace = HexEditorDesignPlace;
        } cases[] = {
            {"garbage bytes", garbage, 0},
            {"wrong types",
             "[Windows]\nMain\\X=abc\nMain\\Y=1, 2, 3\nDisassembly\\X=@Variant(\\0\\0\\0\\x7f)\n"
             "Disassembly\\Y=@ByteArray(12)\nHexEditor\\X=1.5\nHexEditor\\Y=true\n"
             "[Folders]\nOpen=1, 2\nSaveAssembly=@Invalid()\n"
             "[RecentFiles]\nFile1=a, b\nKind1=psx\nFile2=/x.exe\nKind2=exe\nFile3=/y.exe\n"
             "[Disassembly]\nGte=perhaps\nBios=1\n",
             0},
            {"huge numbers",
             "[Windows]\nMain\\X=99999999999999999999\nMain\\Y=0\nDisassembly\\X=2147483647\n"
             "Disassembly\\Y=-2147483648\nHexEditor\\X=10\nHexEditor\\Y=10\n"
             "HexEditor\\Width=2147483647\nHexEditor\\Height=-5\n"
             "[RecentFiles]\nFile99999999=/x.exe\nKind99999999=psx\nsize=4294967295\n",
             0,
             DisassemblyDesignPlace,
             {10, 10}},
            {"off every screen",
             "[Windows]\nMain\\X=50000\nMain\\Y=50000\nDisassembly\\X=-5000\nDisassembly\\Y=10\n"
             "HexEditor\\X=10\nHexEditor\\Y=99990\n",
             0},
            {"tiny sizes",
             "[Windows]\nDisassembly\\X=100\nDisassembly\\Y=10\nDisassembly\\Width=1\n"
             "Disassembly\\Height=1\n",
             0,
             {100, 10}},
            {"a directory", "", 1},
            {"a FIFO", "", 2},
        };
        for (const auto& c : cases) {
            TTestSettingsStore store(false);
            const std::filesystem::path file = store.FileName();
            if (c.Shape == 0) WriteStoreFile(file, c.Text);
            if (c.Shape == 1) std::filesystem::create_directories(file / "inside");
            if (c.Shape == 2) QCOMPARE(mkfifo(file.c_str(), 0600), 0);
            store.Open();

            TFormFrontEnd form;
            QVERIFY2(form.pos() == MainDesignPlace, c.Why);
            TFormDis view(&form);
            QVERIFY2(view.pos() == c.ViewPlace, c.Why);
            QVERIFY2(view.size() == designedSize, c.Why);
            TFormHexEdit hex(&form);
            QVERIFY2(hex.pos() == c.HexPlace, c.Why);
            QVERIFY2(hex.size() == hexDesignedSize, c.Why);
            QVERIFY2(ReadRecentFiles().empty(), c.Why);
            QVERIFY2(DialogStartFolder(QStringLiteral("Open"), QStringLiteral("/fallback")) ==
                         QStringLiteral("/fallback"),
                     c.Why);
            QVERIFY2(DialogStartFolder(QStringLiteral("Save Assembly"), QStringLiteral("/f")) ==
                         QStringLiteral("/f"),
                     c.Why);
            QVERIFY2(!RememberedDecodingOptions().Any(), c.Why);

            // The run goes on: what it remembers now counts for the rest of the run.
            RememberDecodingOptions({.Pairs = true});
            QVERIFY2(RememberedDecodingOptions().Pairs, c.Why);
            RememberDecodingOptions({});
            CloseSettingsStore();
            // A directory or a FIFO is left as it was: never read, never written over.
            if (c.Shape == 1) QVERIFY(std::filesystem::is_directory(file / "inside"));
            if (c.Shape == 2) QVERIFY(std::filesystem::is_fifo(file));
        }
    }

    void ResetForgetsEverything() {
        const struct {
            const char* Why;
            int Shape; // 0: none, 1: a file, 2: a directory
        } cases[] = {{"no store yet", 0}, {"a store", 1}, {"a directory", 2}};
        for (const auto& c : cases) {
            TTestSettingsStore store(false);
            const std::filesystem::path file = store.FileName();
            if (c.Shape == 1) {
                store.Open();
                WriteRecentFiles({{"/a.exe", TImageKind::Psx}});
                RememberDecodingOptions({.Bios = true});
                RememberDialogFolder(QStringLiteral("Open"), QStringLiteral("/tmp/x"));
                CloseSettingsStore();
                QVERIFY(std::filesystem::is_regular_file(file));
            }
            if (c.Shape == 2) std::filesystem::create_directories(file / "inside");
            QString problem;
            QVERIFY2(ResetSettingsStore(TTestSettingsStore::Organisation,
                                        TTestSettingsStore::Application, problem),
                     qPrintable(problem));
            QVERIFY2(!std::filesystem::exists(file), c.Why);
            store.Open();
            QVERIFY(ReadRecentFiles().empty());
            QVERIFY(!RememberedDecodingOptions().Any());
            QCOMPARE(DialogStartFolder(QStringLiteral("Open"), QStringLiteral("/f")),
                     QStringLiteral("/f"));
        }
    }
};

int main(int argc, char** argv) {
    // Nothing of the user's own settings is read or written, whatever a test does.
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SettingsTest.moc"
