// The Disc window as a user works it: a disc opened from the command line, by File -> Open
// Disc Image... or dropped, its tree clicked, files opened (a PS-X EXE as one, other files
// as raw bytes at a typed address, Form 2 files refused), extracted one at a time and all
// at once, and Find Loads listing the places in the boot executable that refer to a file,
// each followable. Recent Files opens a disc file again as it was opened.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>

#include "app/Frontend.h"
#include "app/RecentFilesStore.h"
#include "gui/Application.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/GuiRecorders.h"
#include "support/IsoBuilder.h"
#include "support/ModalScript.h"
#include "support/SettingsStore.h"
#include "support/TempFiles.h"
#include "windows/disc/FormDisc.h"
#include "windows/disc/FormOpenAs.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormRefs.h"

using namespace kelpo;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TModalScript;
using kelpo::testing::TTempDir;
using kelpo::testing::TTestSettingsStore;

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word >> (8 * i));
}

// The boot executable: a LUI pair that builds the address of "\DATA\OVL.BIN;1" and an
// ADDIU that loads the overlay's LBA, as a game reads a file by name or by sector.
std::vector<std::uint8_t> BootExe(std::uint32_t overlayLba) {
    std::vector<std::uint8_t> text(0x800, 0);
    PutWord(text, 0x00, 0x3C048001);              // LUI a0, 0x8001
    PutWord(text, 0x04, 0x24840100);              // ADDIU a0, a0, 0x0100
    PutWord(text, 0x08, 0x24050000 | overlayLba); // ADDIU a1, zr, LBA
    PutWord(text, 0x0C, 0x03E00008);              // JR ra
    const std::string name = "\\DATA\\OVL.BIN;1";
    std::copy(name.begin(), name.end(), text.begin() + 0x100);
    return testing::MakePsxExe(0x80010000, 0x800, text, 0x80010000);
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

const std::string CnfText = "BOOT = cdrom:\\MAIN.EXE;1\r\nTCB = 4\r\n";
const std::vector<std::uint8_t> Overlay = testing::Counting(0x400, 0x11);

testing::TIsoImage Layout(std::uint32_t overlayLba) {
    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF", Text(CnfText));
    builder.AddFile("MAIN.EXE", BootExe(overlayLba));
    builder.AddFolder("DATA");
    builder.AddFile("DATA/OVL.BIN", Overlay);
    builder.AddFile("DATA/MOVIE.STR", testing::Counting(2 * 2048, 5), testing::XaForm2File);
    builder.AddFolder("DATA/SUB");
    builder.AddFile("DATA/SUB/NOTE.TXT", Text("a note\n"));
    return builder.Build();
}

// A disc as raw MODE2 sectors with a CUE sheet, the movie's sectors Form 2. The layout does
// not depend on the executable's bytes, so a first one tells the overlay's LBA.
struct TTestDisc {
    std::string Cue;
    std::uint32_t OverlayLba = 0;
    testing::TIsoImage Image;
};

TTestDisc MakeDisc(const TTempDir& dir) {
    TTestDisc disc;
    disc.OverlayLba = Layout(0).Placed.at("DATA/OVL.BIN").Lba;
    disc.Image = Layout(disc.OverlayLba);
    const std::uint32_t movie = disc.Image.Placed.at("DATA/MOVIE.STR").Lba;
    disc.Image.WriteRaw((dir.Path() / "game.bin").string(), {movie, movie + 1});
    disc.Cue = dir.Write("game.cue", std::string("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                                 "    INDEX 01 00:00:00\n"));
    return disc;
}

QList<TFormDis*> ShownViews(const TFormFrontEnd& form) {
    QList<TFormDis*> shown;
    for (TFormDis* view : form.findChildren<TFormDis*>())
        if (view->isVisible()) shown << view;
    return shown;
}

TFormDisc* DiscWindow(const TFormFrontEnd& form) {
    const QList<TFormDisc*> windows = form.findChildren<TFormDisc*>();
    return windows.size() == 1 ? windows.front() : nullptr;
}

QTreeWidgetItem* ItemNamed(QTreeWidget& tree, const QString& path) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem* found = nullptr;
        const int count = item ? item->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : tree.topLevelItem(i);
            if (child->text(0) == name) found = child;
        }
        if (!found) return nullptr;
        item = found;
    }
    return item;
}

// Clicks the row of the path in the tree, as the user does.
void ClickRow(TFormDisc& window, const QString& path) {
    QTreeWidgetItem* item = ItemNamed(*window.Tree, path);
    QVERIFY2(item, qPrintable(path));
    window.Tree->scrollToItem(item);
    QTest::mouseClick(window.Tree->viewport(), Qt::LeftButton, {},
                      window.Tree->visualItemRect(item).center());
    QVERIFY(window.Tree->currentItem() == item);
}

QStringList RowTexts(QTreeWidgetItem& item) {
    QStringList texts;
    for (int column = 0; column < item.columnCount(); ++column)
        texts << item.text(column);
    return texts;
}

// The open-as dialog: each address typed over what it showed, then OK, until one is taken;
// whether the dialog stayed open after each is noted.
TModalScript::TAnswer RawAt(const QStringList& addresses, QList<bool>* stayed) {
    return [=](QWidget& modal) {
        auto* dialog = qobject_cast<TFormOpenAs*>(&modal);
        if (!dialog) return modal.close(), void();
        for (const QString& address : addresses) {
            dialog->EditAddress->selectAll();
            QTest::keyClicks(dialog->EditAddress, address);
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            stayed->append(dialog->isVisible());
            if (!dialog->isVisible()) return;
        }
        QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    };
}

// As a user's double click comes: press and release, then the second press.
void DoubleClick(QAbstractItemView& view, const QRect& row) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, row.center());
}

// Drags the file over the widget and drops it there, as a file manager does.
void DropFile(QWidget& target, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

} // namespace

class TDiscWindowTest : public QObject {
    Q_OBJECT
private slots:
    // kelpo DISC: the Disc window over the tree, and the boot executable loaded with a
    // disassembly window, as the extracted file would load.
    void OpeningADiscShowsItsFilesAndLoadsTheBootExecutable() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        form.StartWith(ParseKelpoArguments({disc.Cue}));

        TFormDisc* window = DiscWindow(form);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Disc - game.cue"));
        QCOMPARE(window->SystemCnf->toPlainText(), QString::fromStdString(CnfText).remove('\r'));
        const testing::TPlaced& overlay = disc.Image.Placed.at("DATA/OVL.BIN");
        const testing::TPlaced& movie = disc.Image.Placed.at("DATA/MOVIE.STR");
        const struct {
            const char* Path;
            QStringList Row;
        } rows[] = {
            {"MAIN.EXE",
             {"MAIN.EXE", QString::number(disc.Image.Placed.at("MAIN.EXE").Lba), "4096",
              "Form 1 (0911)"}},
            {"DATA",
             {"DATA", QString::number(disc.Image.Placed.at("DATA").Lba), "2048", "folder (8D55)"}},
            {"DATA/OVL.BIN", {"OVL.BIN", QString::number(overlay.Lba), "1024", "Form 1 (0911)"}},
            {"DATA/MOVIE.STR", {"MOVIE.STR", QString::number(movie.Lba), "4096", "Form 2 (1511)"}},
            {"DATA/SUB/NOTE.TXT",
             {"NOTE.TXT", QString::number(disc.Image.Placed.at("DATA/SUB/NOTE.TXT").Lba), "7",
              "Form 1 (0911)"}},
        };
        for (const auto& row : rows) {
            QTreeWidgetItem* item = ItemNamed(*window->Tree, QLatin1String(row.Path));
            QVERIFY2(item, row.Path);
            QCOMPARE(RowTexts(*item), row.Row);
        }
        QCOMPARE(window->Tree->topLevelItemCount(), 3);

        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0x80010000u);
        const QList<TFormDis*> views = ShownViews(form);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->Image, form.Image());
        QCOMPARE(views[0]->FileName, (dir.Path() / "MAIN.EXE").string());
        QVERIFY(form.windowTitle().endsWith(QStringLiteral(" - MAIN.EXE")));
        QCOMPARE(ReadRecentFiles(), (std::vector<TRecentFile>{{disc.Cue, TImageKind::Disc}}));
        QVERIFY(messages.Messages.empty());

        // A shot of the window for the eye, when asked for.
        if (const QByteArray shots = qgetenv("KELPO_SHOTS"); !shots.isEmpty()) {
            ClickRow(*window, QStringLiteral("DATA/OVL.BIN"));
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(
                window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/disc.png")));
        }
    }

    // Open on the selected file: a PS-X EXE as one, another file at the address typed (an
    // address that cannot be read is told and asked again), a Form 2 file refused.
    void OpenLoadsTheSelectedFileAsTold() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        form.StartWith(ParseKelpoArguments({"--disc", disc.Cue}));
        TFormDisc& window = *DiscWindow(form);
        const std::shared_ptr<TAccess> boot = form.Image();

        // A folder opens nothing.
        ClickRow(window, QStringLiteral("DATA"));
        QVERIFY(!window.ButtonOpen->isEnabled());
        QVERIFY(!window.ButtonExtract->isEnabled());

        ClickRow(window, QStringLiteral("MAIN.EXE"));
        QVERIFY(window.ButtonOpen->isEnabled());
        QTest::mouseClick(window.ButtonOpen, Qt::LeftButton);
        QVERIFY(form.Image() != boot);
        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        QCOMPARE(ShownViews(form).size(), 2);

        ClickRow(window, QStringLiteral("DATA/OVL.BIN"));
        {
            // The first address is refused and the dialog stays for the second.
            QList<bool> stayed;
            TModalScript script(
                {RawAt({QStringLiteral("zz"), QStringLiteral("0x80100000")}, &stayed)});
            QTest::mouseClick(window.ButtonOpen, Qt::LeftButton);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
            QCOMPARE(stayed, (QList<bool>{true, false}));
        }
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(messages.Messages[0]).startsWith("The address must be"));
        QVERIFY(dynamic_cast<const TAcFile*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0x80100000u);
        QCOMPARE(form.Image()->ReadByte(0x80100000), Overlay[0]);
        QCOMPARE(form.Image()->ReadByte(0x801003FF), Overlay[0x3FF]);
        QCOMPARE(ShownViews(form).size(), 3);
        QCOMPARE(ShownViews(form).last()->View.CurrentAddress, 0x80100000u);
        QCOMPARE(ReadRecentFiles().front(),
                 TRecentFile(disc.Cue, TImageKind::Raw, 0x80100000, "DATA/OVL.BIN"));

        // Double-clicking a Form 2 file asks nothing and opens nothing.
        messages.Messages.clear();
        ClickRow(window, QStringLiteral("DATA/MOVIE.STR"));
        QTreeWidgetItem* movie = ItemNamed(*window.Tree, QStringLiteral("DATA/MOVIE.STR"));
        DoubleClick(*window.Tree, window.Tree->visualItemRect(movie));
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(messages.Messages[0]).contains(QStringLiteral("Form 2")),
                 messages.Messages[0].c_str());
        QCOMPARE(ShownViews(form).size(), 3);
    }

    // Recent Files opens a disc file again at its base, without the Disc window.
    void RecentFilesOpenADiscFileAsItWasOpened() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        WriteRecentFiles({{disc.Cue, TImageKind::Raw, 0x80180000, "DATA/OVL.BIN"},
                          {disc.Cue, TImageKind::Disc}});
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, form.File2);
        QTest::keyClick(menu, Qt::Key_F);
        auto* recent = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(recent, form.RecentFiles1);
        const QString folder = QString::fromStdString(dir.Path().string());
        QCOMPARE(recent->actions()[0]->text(),
                 QStringLiteral("&1 %1/game.cue: DATA/OVL.BIN (raw at 80180000)").arg(folder));
        QCOMPARE(recent->actions()[1]->text(), QStringLiteral("&2 %1/game.cue (disc)").arg(folder));
        QTest::keyClick(recent, Qt::Key_1);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        QVERIFY(dynamic_cast<const TAcFile*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0x80180000u);
        QCOMPARE(form.Image()->ReadByte(0x80180001), Overlay[1]);
        QCOMPARE(ShownViews(form).size(), 1);
        QVERIFY(!DiscWindow(form));
        QVERIFY(messages.Messages.empty());
    }

    // Extract... writes the selected file where the user says; Extract All... the whole
    // disc below the folder chosen, a Form 2 file as 2,336 bytes a sector.
    void ExtractWritesFilesWhereTheUserSays() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        form.StartWith(ParseKelpoArguments({disc.Cue}));
        TFormDisc& window = *DiscWindow(form);

        ClickRow(window, QStringLiteral("DATA/OVL.BIN"));
        const std::string one = (dir.Path() / "overlay.bin").string();
        {
            TModalScript script({testing::ChooseFile(QString::fromStdString(one))});
            QTest::mouseClick(window.ButtonExtract, Qt::LeftButton);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
        }
        QCOMPARE(testing::ReadBytes(one), Overlay);

        const std::filesystem::path all = dir.Path() / "all";
        std::filesystem::create_directory(all);
        {
            TModalScript script({testing::ChooseFile(QString::fromStdString(all.string()))});
            QTest::mouseClick(window.ButtonExtractAll, Qt::LeftButton);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
        }
        QCOMPARE(testing::ReadFile((all / "SYSTEM.CNF").string()), CnfText);
        QCOMPARE(testing::ReadBytes((all / "MAIN.EXE").string()), BootExe(disc.OverlayLba));
        QCOMPARE(testing::ReadBytes((all / "DATA/OVL.BIN").string()), Overlay);
        QCOMPARE(std::filesystem::file_size(all / "DATA/MOVIE.STR"), 2u * 2336u);
        QCOMPARE(testing::ReadFile((all / "DATA/SUB/NOTE.TXT").string()), std::string("a note\n"));
        QVERIFY2(window.LabelStatus->text().startsWith(QStringLiteral("Extracted 5 files")),
                 qPrintable(window.LabelStatus->text()));
        QVERIFY(messages.Messages.empty());
    }

    // Find Loads lists the places in the boot executable that refer to the file, as the
    // references list lists lines; a line activated moves the disassembly window there.
    void FindLoadsListsThePlacesThatReferToTheFile() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        form.StartWith(ParseKelpoArguments({disc.Cue}));
        TFormDisc& window = *DiscWindow(form);
        TFormDis& view = *ShownViews(form).front();

        ClickRow(window, QStringLiteral("DATA/SUB/NOTE.TXT"));
        QTest::mouseClick(window.ButtonFindLoads, Qt::LeftButton);
        QCOMPARE(window.LabelStatus->text(),
                 QStringLiteral("Nothing in MAIN.EXE refers to DATA/SUB/NOTE.TXT."));
        QVERIFY(view.findChildren<TFormReferences*>().isEmpty());

        ClickRow(window, QStringLiteral("DATA/OVL.BIN"));
        QTest::mouseClick(window.ButtonFindLoads, Qt::LeftButton);
        QCOMPARE(window.LabelStatus->text(),
                 QStringLiteral("3 places in MAIN.EXE refer to DATA/OVL.BIN."));
        const QList<TFormReferences*> lists = view.findChildren<TFormReferences*>();
        QCOMPARE(lists.size(), 1);
        TFormReferences& list = *lists.front();
        QVERIFY(list.isVisible());
        QCOMPARE(list.windowTitle(), QStringLiteral("Loads of DATA/OVL.BIN - MAIN.EXE"));
        QCOMPARE(list.Lines->count(), 3);
        QVERIFY(list.Lines->item(0)->text().contains(QStringLiteral("80010004")));
        QVERIFY(list.Lines->item(1)->text().contains(QStringLiteral("80010008")));
        QVERIFY(list.Lines->item(2)->text().contains(QStringLiteral("80010100")));

        QVERIFY(QTest::qWaitForWindowExposed(&list));
        DoubleClick(*list.Lines, list.Lines->visualItemRect(list.Lines->item(1)));
        QCOMPARE(view.View.CurrentAddress, 0x80010008u);
        QTest::keyClick(list.Lines, Qt::Key_Down);
        QTest::keyClick(list.Lines, Qt::Key_Return);
        QCOMPARE(view.View.CurrentAddress, 0x80010100u);

        // With the executable's window closed, Find Loads opens another over it.
        view.close();
        QVERIFY(ShownViews(form).isEmpty());
        QTest::mouseClick(window.ButtonFindLoads, Qt::LeftButton);
        const QList<TFormDis*> views = ShownViews(form);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->Image, form.Image());
        QCOMPARE(views[0]->FileName, (dir.Path() / "MAIN.EXE").string());
        QCOMPARE(views[0]->findChildren<TFormReferences*>().size(), 1);
        QVERIFY(messages.Messages.empty());
    }

    // A disc of exactly 2 MiB dropped on the main window is a disc, not a RAM dump.
    void DroppedDiscsOpenTheirDiscWindow() {
        TTestSettingsStore store;
        TTempDir dir;
        testing::TIsoBuilder builder;
        builder.AddFile("SYSTEM.CNF", Text(CnfText));
        builder.AddFile("MAIN.EXE", BootExe(0));
        const std::vector<std::uint8_t> bytes = builder.Build(1024).Flat();
        QCOMPARE(bytes.size(), std::size_t(2'097'152));
        const std::string iso = dir.Write("two.iso", bytes);
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        DropFile(form, iso);
        QVERIFY(DiscWindow(form));
        QCOMPARE(DiscWindow(form)->windowTitle(), QStringLiteral("Disc - two.iso"));
        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        QCOMPARE(ShownViews(form).size(), 1);
        QVERIFY(messages.Messages.empty());

        // Closed, it goes, and the next one opens where it was, at its size.
        TFormDisc* first = DiscWindow(form);
        first->setGeometry(20, 30, 500, 400);
        const QRect place = first->geometry();
        QVERIFY(first->close());
        QTRY_VERIFY(!DiscWindow(form));
        DropFile(form, iso);
        QVERIFY(DiscWindow(form));
        QCOMPARE(DiscWindow(form)->geometry(), place);
    }

    // File -> Open Disc Image... and File -> Load Raw at Address...
    void FileMenuOpensDiscsAndRawFilesAtAnAddress() {
        TTestSettingsStore store;
        TTempDir dir;
        const TTestDisc disc = MakeDisc(dir);
        const std::string blob = dir.Write("blob.bin", testing::Counting(64, 0x20));
        TMessageRecorder messages;
        TFormFrontEnd form;
        form.show();
        {
            TModalScript script({testing::ChooseFile(QString::fromStdString(disc.Cue))});
            ChooseFromFileMenu(form, Qt::Key_D);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
        }
        QVERIFY(DiscWindow(form));
        QVERIFY(dynamic_cast<const TAcFilePSE*>(form.Image().get()));
        {
            TModalScript script(
                {testing::ChooseFile(QString::fromStdString(blob)), [](QWidget& modal) {
                     auto* edit = modal.findChild<QLineEdit*>();
                     QVERIFY(edit);
                     edit->selectAll();
                     QTest::keyClicks(edit, QStringLiteral("1f800000"));
                     QTest::keyClick(edit, Qt::Key_Return);
                 }});
            ChooseFromFileMenu(form, Qt::Key_A);
            QTRY_VERIFY(script.Done());
            QVERIFY(script.Unexpected.isEmpty());
        }
        QVERIFY(dynamic_cast<const TAcFile*>(form.Image().get()));
        QCOMPARE(form.Image()->LowAddress, 0x1F800000u);
        QCOMPARE(form.Image()->ReadByte(0x1F800005), 0x25);
        QCOMPARE(ReadRecentFiles().front(), TRecentFile(blob, TImageKind::Raw, 0x1F800000));
        QVERIFY(messages.Messages.empty());
    }

private:
    static void ChooseFromFileMenu(TFormFrontEnd& form, Qt::Key key) {
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, form.File2);
        QTest::keyClick(menu, key);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TDiscWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DiscWindowTest.moc"
