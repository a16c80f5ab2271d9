// Faults met through the windows: a chosen file that vanishes, things that are not files,
// a file that grows or shrinks between the two opens of a load, and listings written to a
// full device or into a folder that is not there. Each reports what the user is told,
// leaves the current image and the open windows as promised, and leaves no descriptor
// open.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "WindowDriver.h"
#include "app/Frontend.h"
#include "base/runtime/FileIO.h"
#include "gui/Application.h"
#include "image/kinds/AcFilePSE.h"
#include "support/EventWait.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using namespace kelpo::testing;

namespace {

constexpr std::uint32_t ExeLow = 0x80010000;
constexpr std::uint32_t ExeSpan = 0x1000;

// What the next open of a load does to the file first.
std::vector<std::uint8_t> Replacement;
void ReplaceFile(const std::string& name) {
    TTempDir::Overwrite(name, Replacement);
}

// The main window over a temporary folder with a PS-X EXE loaded, a disassembly window
// and a hex editor window open over it.
struct TWorkbench {
    TTempDir Folder;
    TMessageRecorder Messages;
    TReportRecorder Reports;
    TFormFrontEnd Main;
    std::shared_ptr<TAccess> Image;
    TFormDis* Dis = nullptr;
    TFormHexEdit* Hex = nullptr;

    TWorkbench() {
        std::vector<std::uint8_t> text(ExeSpan);
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<std::uint8_t>(i * 7);
        Folder.Write("keep.exe", MakePsxExe(ExeLow, ExeSpan, text, ExeLow));
        Main.show();
        Main.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
        Select("keep.exe");
        QTest::mouseClick(Main.ButtonLoadFilePSE, Qt::LeftButton);
        Image = Main.Image();
        QTest::mouseClick(Main.ButtonDisAss, Qt::LeftButton);
        QTest::mouseClick(Main.ButtonHexEdit, Qt::LeftButton);
        Dis = Main.findChild<TFormDis*>();
        Hex = Main.findChild<TFormHexEdit*>();
        if (Dis) QVERIFY(WaitUntilExposed(*Dis));
        if (Hex) QVERIFY(WaitUntilExposed(*Hex));
        // Somewhere inside the image, so that a step either way stays in it.
        if (Dis) QTest::keyClick(Dis->Client, Qt::Key_PageDown);
        if (Hex) QTest::keyClick(Hex, Qt::Key_Down);
    }

    // Shows the folder again and selects the file in the file list.
    void Select(const std::string& name) {
        Main.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
        QVERIFY(Main.FileListBox1->SelectFile(QString::fromStdString(name)));
    }

    std::string Path(const std::string& name) const { return (Folder.Path() / name).string(); }

    // The two windows still show the first image, where they were, and still move.
    void CheckWindowsWork(std::uint32_t disAddress, std::uint32_t hexAddress) {
        QVERIFY(Dis->isVisible());
        QVERIFY(Hex->isVisible());
        QCOMPARE(Dis->Image, Image);
        QCOMPARE(Hex->Image, Image);
        QCOMPARE(Dis->View.CurrentAddress, disAddress);
        QCOMPARE(Hex->Cursor.CurrentAddress, hexAddress);
        QTest::keyClick(Dis->Client, Qt::Key_Down);
        QCOMPARE(Dis->View.CurrentAddress, disAddress + 4);
        QTest::keyClick(Hex, Qt::Key_Right);
        QCOMPARE(Hex->Cursor.CurrentAddress, hexAddress + 1);
        QCOMPARE(CheckDisassemblyWindow(*Dis, Image.get()), std::string());
        QCOMPARE(CheckHexWindow(*Hex, Image.get()), std::string());
    }
};

// Replaces the file at the path by something that is not a file.
using TSpoil = std::function<void(const std::string& path)>;

} // namespace

class TGuiFaultTest : public QObject {
    Q_OBJECT
private slots:
    // The chosen file is gone or is no file by the time a load button is pressed: the
    // runtime's text in the default error report, the current image and the windows
    // over it unchanged.
    void LoadsOfWhatIsNoLongerAFileKeepEverything() {
        const struct {
            const char* Name;
            TSpoil Spoil;
            const char* Report;
        } cases[] = {
            {"vanished", [](const std::string& path) { std::filesystem::remove(path); },
             "File not found"},
            {"directory",
             [](const std::string& path) {
                 std::filesystem::remove(path);
                 std::filesystem::create_directory(path);
             },
             "File access denied"},
            {"FIFO",
             [](const std::string& path) {
                 std::filesystem::remove(path);
                 QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
             },
             "File access denied"},
            {"device",
             [](const std::string& path) {
                 std::filesystem::remove(path);
                 std::filesystem::create_symlink("/dev/zero", path);
             },
             "File access denied"},
        };
        for (const auto& c : cases) {
            for (const bool psxExe : {false, true}) {
                TWorkbench bench;
                QVERIFY(bench.Dis && bench.Hex);
                const std::uint32_t disAddress = bench.Dis->View.CurrentAddress;
                const std::uint32_t hexAddress = bench.Hex->Cursor.CurrentAddress;
                const std::string name = std::string(c.Name) + (psxExe ? ".exe" : ".bin");
                bench.Folder.Write(name, std::vector<std::uint8_t>(64, 0x11));
                bench.Select(name);
                c.Spoil(bench.Path(name));
                const int descriptors = OpenDescriptors();

                QTest::mouseClick(psxExe ? bench.Main.ButtonLoadFilePSE
                                         : bench.Main.ButtonLoadFileBin,
                                  Qt::LeftButton);
                QCOMPARE(bench.Reports.Reports,
                         std::vector<std::string>{c.Report + ("\n" + bench.Path(name))});
                QVERIFY(bench.Messages.Messages.empty());
                QCOMPARE(bench.Main.Image(), bench.Image);
                QVERIFY(!bench.Image->Failed);
                QCOMPARE(OpenDescriptors(), descriptors);
                bench.CheckWindowsWork(disAddress, hexAddress);
            }
        }
    }

    // The file changes size between the load's measuring and its reading, as another
    // program writing it might make it: the load reads what the measure promised, tells
    // nothing, and becomes the current image; the old windows keep the old one.
    void FilesThatChangeBetweenTheTwoOpensLoadWhatWasMeasured() {
        std::vector<std::uint8_t> huge(MaxFileSize + 100'000);
        for (std::size_t i = 0; i < huge.size(); ++i)
            huge[i] = static_cast<std::uint8_t>(i % 251);
        // A PS-X EXE's magic and a text size of 0x1000 at its start, for the header of one.
        const std::vector<std::uint8_t> start = MakePsxExe(0x1B1A1918, 0x1000, {});
        std::copy(start.begin(), start.begin() + 0x20, huge.begin());
        const std::vector<std::uint8_t> exe =
            MakePsxExe(0x80020000, 0x40, std::vector<std::uint8_t>(0x40, 0x77), 0x80020000);
        const struct {
            const char* Name;
            bool PsxExe;
            std::vector<std::uint8_t> Before;
            std::vector<std::uint8_t> After;
            std::uint32_t Low;
            std::uint32_t High;
            std::uint8_t FirstByte;
        } cases[] = {
            {"grows.bin", false, std::vector<std::uint8_t>(100, 0x22), huge, 0, 100, huge[0]},
            // The header comes from the grown file; its text size stands.
            {"grows.exe", true, exe, huge, 0x1B1A1918, 0x1B1A1918 + 0x1000, huge[2048]},
            {"shrinks.bin", false, std::vector<std::uint8_t>(100, 0x22), {}, 0, 100, 0},
            // Nothing of the header arrives: the zeros of a new image give 0 to 0.
            {"shrinks.exe", true, exe, {}, 0, 0, 0},
        };
        for (const auto& c : cases) {
            TWorkbench bench;
            QVERIFY(bench.Dis && bench.Hex);
            const std::uint32_t disAddress = bench.Dis->View.CurrentAddress;
            const std::uint32_t hexAddress = bench.Hex->Cursor.CurrentAddress;
            bench.Folder.Write(c.Name, c.Before);
            bench.Select(c.Name);
            const int descriptors = OpenDescriptors();

            Replacement = c.After;
            SetOpenObserver(ReplaceFile);
            QTest::mouseClick(c.PsxExe ? bench.Main.ButtonLoadFilePSE
                                       : bench.Main.ButtonLoadFileBin,
                              Qt::LeftButton);
            SetOpenObserver(nullptr);

            QVERIFY2(bench.Reports.Reports.empty(), c.Name);
            // A PS-X EXE of which nothing arrived has no header: it loads with a word.
            if (c.PsxExe && c.After.empty())
                QCOMPARE(bench.Messages.Messages,
                         std::vector<std::string>{std::string(PsxNoHeaderWarning) + "\n" +
                                                  bench.Path(c.Name)});
            else
                QVERIFY2(bench.Messages.Messages.empty(), c.Name);
            QCOMPARE(OpenDescriptors(), descriptors);
            const std::shared_ptr<TAccess> loaded = bench.Main.Image();
            QVERIFY(loaded && loaded != bench.Image);
            QVERIFY(!loaded->Failed);
            QCOMPARE(loaded->LowAddress, c.Low);
            QCOMPARE(loaded->HighAddress, c.High);
            QCOMPARE(loaded->ReadByte(c.Low), c.FirstByte);
            bench.CheckWindowsWork(disAddress, hexAddress);

            // Windows opened now show the new image and keep within it.
            QTest::mouseClick(bench.Main.ButtonDisAss, Qt::LeftButton);
            QTest::mouseClick(bench.Main.ButtonHexEdit, Qt::LeftButton);
            for (TFormDis* form : bench.Main.findChildren<TFormDis*>())
                if (form != bench.Dis) {
                    QCOMPARE(form->Image, loaded);
                    QTest::keyClick(form->Client, Qt::Key_End);
                    QCOMPARE(CheckDisassemblyWindow(*form, loaded.get()), std::string());
                }
            for (TFormHexEdit* form : bench.Main.findChildren<TFormHexEdit*>())
                if (form != bench.Hex) {
                    QCOMPARE(form->Image, loaded);
                    QTest::keyClick(form, Qt::Key_End);
                    QCOMPARE(CheckHexWindow(*form, loaded.get()), std::string());
                }
        }
    }

    // The file vanishes after the load measured it: "Cant open file", and the failed image
    // becomes the current one all the same. A hex editor opened over it says "Failed To
    // Read"; the windows over the previous image keep it and go on working.
    void FileVanishingBetweenTheTwoOpensGivesAFailedImage() {
        for (const bool psxExe : {false, true}) {
            TWorkbench bench;
            QVERIFY(bench.Dis && bench.Hex);
            const std::uint32_t disAddress = bench.Dis->View.CurrentAddress;
            const std::uint32_t hexAddress = bench.Hex->Cursor.CurrentAddress;
            bench.Folder.Write("vanishes.bin", std::vector<std::uint8_t>(64, 0x11));
            bench.Select("vanishes.bin");
            const int descriptors = OpenDescriptors();

            SetOpenObserver([](const std::string& name) { std::filesystem::remove(name); });
            QTest::mouseClick(psxExe ? bench.Main.ButtonLoadFilePSE : bench.Main.ButtonLoadFileBin,
                              Qt::LeftButton);
            SetOpenObserver(nullptr);
            const std::string cantOpen = "Cant open file\n" + bench.Path("vanishes.bin");
            QCOMPARE(bench.Messages.Messages, std::vector<std::string>{cantOpen});
            QVERIFY(bench.Reports.Reports.empty());
            QCOMPARE(OpenDescriptors(), descriptors);
            const std::shared_ptr<TAccess> failed = bench.Main.Image();
            QVERIFY(failed && failed != bench.Image);
            QVERIFY(failed->Failed);
            QCOMPARE(failed->LowAddress, 0x80000000u);
            QCOMPARE(failed->HighAddress, 0x80022000u);
            bench.CheckWindowsWork(disAddress, hexAddress);

            QTest::mouseClick(bench.Main.ButtonHexEdit, Qt::LeftButton);
            QCOMPARE(bench.Messages.Messages,
                     (std::vector<std::string>{cantOpen, "Failed To Read"}));
            QTest::mouseClick(bench.Main.ButtonDisAss, Qt::LeftButton);
            for (TFormDis* form : bench.Main.findChildren<TFormDis*>())
                if (form != bench.Dis) {
                    QCOMPARE(form->Image, failed);
                    QCOMPARE(form->View.CurrentAddress, 0x80000000u);
                    QTest::keyClick(form->Client, Qt::Key_End);
                    QCOMPARE(form->View.CurrentAddress, 0x80022000u);
                    QCOMPARE(CheckDisassemblyWindow(*form, failed.get()), std::string());
                }
        }
    }

    // Read Again, from either window, of a file that has changed on disk: an I/O error
    // reaches the default error report and the image keeps its last load; a file grown
    // too large fails the image, and the hex editor then closes; a file that shrinks
    // between the two opens leaves what the short read did not reach. The windows keep
    // the image and go on working.
    void ReadAgainOfAChangedFileKeepsTheWindowsWorking() {
        const struct {
            const char* Name;
            TSpoil Spoil;
            bool BetweenTheOpens; // Spoil runs as the load opens the file to read it
            const char* Report;   // empty: none
            const char* Message;  // empty: none
        } cases[] = {
            {"vanished", [](const std::string& path) { std::filesystem::remove(path); }, false,
             "File not found", ""},
            {"directory",
             [](const std::string& path) {
                 std::filesystem::remove(path);
                 std::filesystem::create_directory(path);
             },
             false, "File access denied", ""},
            {"too large",
             [](const std::string& path) {
                 TTempDir::Overwrite(path, std::vector<std::uint8_t>(MaxFileSize + 1, 0x55));
             },
             false, "", "File Too Large."},
            {"shrinks between the opens",
             [](const std::string& path) { TTempDir::Overwrite(path, {}); }, true, "", ""},
        };
        for (const auto& c : cases) {
            for (const bool fromHex : {false, true}) {
                TWorkbench bench;
                QVERIFY(bench.Dis && bench.Hex);
                const std::uint32_t disAddress = bench.Dis->View.CurrentAddress;
                const std::uint32_t hexAddress = bench.Hex->Cursor.CurrentAddress;
                const std::uint8_t byte = bench.Image->ReadByte(ExeLow + 5);
                const int descriptors = OpenDescriptors();
                if (c.BetweenTheOpens) {
                    Replacement.clear();
                    SetOpenObserver(ReplaceFile);
                } else {
                    c.Spoil(bench.Path("keep.exe"));
                }
                QTest::mouseClick(fromHex ? bench.Hex->ButtonReRead : bench.Dis->ButtonReRead,
                                  Qt::LeftButton);
                SetOpenObserver(nullptr);

                const std::string where = std::string(c.Name) + (fromHex ? " (hex)" : " (dis)");
                // Read Again names the file as a load from the main window does.
                const std::string named = "\n" + bench.Path("keep.exe");
                if (*c.Report)
                    QCOMPARE(bench.Reports.Reports, std::vector<std::string>{c.Report + named});
                else
                    QVERIFY2(bench.Reports.Reports.empty(), where.c_str());
                if (*c.Message)
                    QCOMPARE(bench.Messages.Messages, std::vector<std::string>{c.Message + named});
                else
                    QVERIFY2(bench.Messages.Messages.empty(), where.c_str());
                QCOMPARE(OpenDescriptors(), descriptors);
                QCOMPARE(bench.Main.Image(), bench.Image);
                QCOMPARE(bench.Image->LowAddress, ExeLow);
                QCOMPARE(bench.Image->HighAddress, ExeLow + ExeSpan);
                QCOMPARE(bench.Image->ReadByte(ExeLow + 5), byte);

                if (*c.Message) {
                    // The failed image closes the hex editor at its timer's next tick, once
                    // a drawing has read from it; the disassembly window goes on.
                    QVERIFY(bench.Image->Failed);
                    QTest::keyClick(bench.Hex, Qt::Key_Right);
                    QVERIFY(bench.Hex->ReadFailed);
                    QVERIFY(WaitUntilHidden(*bench.Hex));
                    QTest::keyClick(bench.Dis->Client, Qt::Key_Down);
                    QCOMPARE(bench.Dis->View.CurrentAddress, disAddress + 4);
                    QCOMPARE(CheckDisassemblyWindow(*bench.Dis, bench.Image.get()), std::string());
                } else {
                    QVERIFY(!bench.Image->Failed);
                    bench.CheckWindowsWork(disAddress, hexAddress);
                }
            }
        }
    }

    // Listings that cannot be written: the device is full, the folder is not there. The
    // save dialog is answered as a user would; a name into a missing folder is refused
    // by it, a link into one reaches the file layer. Nothing stays open, the window
    // goes on working, and a later export succeeds.
    void ListingsThatCannotBeWrittenLeaveTheWindowWorking() {
        const struct {
            const char* Name;
            const char* Typed; // relative to the folder
            std::function<void(const std::filesystem::path& folder)> Prepare;
            const char* Report;  // empty: none
            const char* Message; // a part of the one message shown; empty: none
        } cases[] = {
            {"full device", "full.txt",
             [](const std::filesystem::path& folder) {
                 std::filesystem::create_symlink("/dev/full", folder / "full.txt");
             },
             "Disk full", ""},
            {"folder that does not exist", "missing/listing.txt",
             [](const std::filesystem::path&) {}, "", "Directory not found."},
            {"link into a folder that does not exist", "dangling.txt",
             [](const std::filesystem::path& folder) {
                 std::filesystem::create_symlink(folder / "missing" / "listing.txt",
                                                 folder / "dangling.txt");
             },
             "Invalid filename", ""},
        };
        for (const auto& c : cases) {
            TWorkbench bench;
            QVERIFY(bench.Dis && bench.Hex);
            c.Prepare(bench.Folder.Path());
            const std::uint32_t disAddress = bench.Dis->View.CurrentAddress;
            const std::uint32_t hexAddress = bench.Hex->Cursor.CurrentAddress;
            const int descriptors = OpenDescriptors(TFolders::Left);

            int dialogs = 0;
            TModalAnswerer answerer;
            const QString folder = QString::fromStdString(bench.Folder.Path().string());
            const auto answer = [&](const QString& typed) {
                return [&dialogs, folder, typed](QDialog& dialog) {
                    ++dialogs;
                    auto* save = qobject_cast<QFileDialog*>(&dialog);
                    if (!save || typed.isEmpty()) {
                        dialog.reject();
                        return;
                    }
                    save->setDirectory(folder);
                    auto* edit = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(edit);
                    edit->setText(typed);
                    QTest::keyClick(edit, Qt::Key_Return);
                };
            };
            // A refused name brings the dialog back; then the user gives up.
            const int expectedDialogs = *c.Message ? 2 : 1;
            answerer.QueueDialog(
                [&, first = answer(QString::fromLatin1(c.Typed))](QDialog& dialog) {
                    if (*c.Message) answerer.QueueDialog(answer(QString()));
                    first(dialog);
                });
            bench.Dis->SaveAssembly1->trigger();
            QCOMPARE(dialogs, expectedDialogs);

            if (*c.Report)
                QCOMPARE(bench.Reports.Reports, std::vector<std::string>{c.Report});
            else
                QVERIFY(bench.Reports.Reports.empty());
            if (*c.Message) {
                QCOMPARE(bench.Messages.Messages.size(), std::size_t{1});
                QVERIFY(QString::fromStdString(bench.Messages.Messages[0])
                            .contains(QString::fromLatin1(c.Message)));
            } else {
                QVERIFY(bench.Messages.Messages.empty());
            }
            QVERIFY(!std::filesystem::exists(bench.Folder.Path() / "missing"));
            QCOMPARE(OpenDescriptors(TFolders::Left), descriptors);
            bench.CheckWindowsWork(disAddress, hexAddress);

            answerer.QueueDialog(answer(QStringLiteral("after.txt")));
            bench.Dis->SaveAssembly1->trigger();
            QCOMPARE(bench.Reports.Reports.size(), std::size_t(*c.Report ? 1 : 0));
            QFile after(QString::fromStdString((bench.Folder.Path() / "after.txt").string()));
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll().count("\r\n"), qsizetype{ExeSpan / 4});
            after.close();
            QCOMPARE(OpenDescriptors(TFolders::Left), descriptors);
        }
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TGuiFaultTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "GuiFaultTest.moc"
