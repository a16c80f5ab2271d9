// "Save Assembly" in a real disassembly window: the menu item, the save dialog answered as a
// user would, the file it writes (the same bytes as kelpo-list's), and failures reported
// by the default error report while the window goes on working.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TMessageRecorder;
using testing::TTempDir;

// Answers the modal widgets that come up while it lives: one answer per save dialog in
// the order given, OK to every message box (whose text it records). Anything else that
// turns up modal is recorded and closed, so that a question the export must not ask fails
// the test instead of hanging it.
class TDialogAnswerer {
public:
    struct TAnswer {
        QString Folder;
        QString TypedName; // empty: cancel
    };

    explicit TDialogAnswerer(std::vector<TAnswer> answers) : Answers(std::move(answers)) {
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
        Timer.start(10);
    }

    std::size_t DialogsAnswered = 0;
    std::vector<std::string> MessageBoxes;
    std::vector<QString> Unexpected;
    QStringList Filters;
    QString DefaultSuffix;
    bool ConfirmsOverwrite = true;

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!dialog->isVisible()) return;
            if (DialogsAnswered >= Answers.size()) {
                Unexpected.push_back(QStringLiteral("save dialog shown once more"));
                dialog->reject();
                return;
            }
            Filters = dialog->nameFilters();
            DefaultSuffix = dialog->defaultSuffix();
            ConfirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            const TAnswer& answer = Answers[DialogsAnswered++];
            if (answer.TypedName.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            dialog->setDirectory(answer.Folder);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                Unexpected.push_back(QStringLiteral("save dialog without a name field"));
                dialog->reject();
                return;
            }
            // Set rather than typed: typing would leave the name completer's popup open.
            edit->setFocus();
            edit->setText(answer.TypedName);
            QTest::keyClick(edit, Qt::Key_Return);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            MessageBoxes.push_back(box->text().toStdString());
            box->done(QMessageBox::Ok);
            return;
        }
        Unexpected.push_back(modal->metaObject()->className());
        modal->close();
    }

    std::vector<TAnswer> Answers;
    QTimer Timer;
};

std::vector<std::uint8_t> SomeCode() {
    std::vector<std::uint8_t> code{0xE8, 0xFF, 0xBD, 0x27, 0xD0, 0x48, 0x00, 0x0C,
                                   0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0xE0, 0x03};
    for (char c : std::string("Kelpo listing, from the window.\n"))
        code.push_back(static_cast<std::uint8_t>(c));
    return code;
}

// kelpo-list's standard output for the arguments.
QByteArray ListerOutput(const QStringList& arguments) {
    QProcess lister;
    lister.start(QStringLiteral(KELPO_LIST_PROGRAM), arguments);
    if (!lister.waitForFinished(60000) || lister.exitCode() != 0) {
        qWarning() << "kelpo-list failed:" << lister.readAllStandardError();
        return {};
    }
    return lister.readAllStandardOutput();
}

} // namespace

class TListingWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFormDis> OpenWindow(std::shared_ptr<TAccess> image) {
        auto window = std::make_unique<TFormDis>(nullptr);
        window->Image = std::move(image);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        window->activateWindow();
        return window;
    }

    // Chooses File, then Save Assembly, with the keys a user would press.
    void ChooseSaveAssembly(TFormDis& window) {
        // The save dialog of an earlier export may still count as the active window.
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        window.Client->setFocus();
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, window.File1);
        QTest::keyClick(menu, Qt::Key_B);
    }

    // A key the window handles must still move it.
    void CheckWindowWorks(TFormDis& window) {
        const std::uint32_t before = window.View.CurrentAddress;
        QTest::keyClick(window.Client, Qt::Key_Down);
        QCOMPARE(window.View.CurrentAddress, before + 4);
        QTest::keyClick(window.Client, Qt::Key_Up);
        QCOMPARE(window.View.CurrentAddress, before);
    }

private slots:
    // The window's file and kelpo-list's output are the same bytes, for both kinds and
    // for a view whose current address is not a multiple of 4.
    void ExportMatchesTheListerByteForByte() {
        TTempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        const std::string psxName =
            dir.Write("game.exe", MakePsxExe(0x80010000, 48, SomeCode(), 0x80010004));
        const QString psx = QString::fromStdString(psxName);

        struct TCase {
            bool Psx;
            std::uint32_t Offset;
            QStringList Arguments;
        };
        const TCase cases[] = {
            {true, 0, {psx}},
            {true, 2, {QStringLiteral("--align"), QStringLiteral("2"), psx}},
            {false, 0, {QStringLiteral("--raw"), psx}},
            {false,
             3,
             {QStringLiteral("--raw"), QStringLiteral("--align"), QStringLiteral("3"), psx}},
        };
        int index = 0;
        for (const TCase& c : cases) {
            std::shared_ptr<TAccess> image;
            if (c.Psx) {
                auto loaded = std::make_shared<TAcFilePSE>();
                loaded->LoadFromFile(psxName);
                image = loaded;
            } else {
                auto loaded = std::make_shared<TAcFile>();
                loaded->LoadFromFile(psxName);
                image = loaded;
            }
            auto window = OpenWindow(image);
            QVERIFY(window);
            window->GoTo(image->LowAddress + 8 + c.Offset);

            const QString typed = QStringLiteral("listing%1").arg(index++);
            TDialogAnswerer answerer({{folder, typed}});
            ChooseSaveAssembly(*window);
            QCOMPARE(answerer.DialogsAnswered, std::size_t{1});
            QVERIFY(answerer.Unexpected.empty());
            QVERIFY(answerer.MessageBoxes.empty());
            QCOMPARE(answerer.Filters, QStringList({QStringLiteral("Text Files (*.txt)"),
                                                    QStringLiteral("All Files (*)")}));
            QCOMPARE(answerer.DefaultSuffix, QStringLiteral("txt"));

            // The typed name had no extension: the dialog added ".txt".
            const std::string written =
                testing::ReadFile((dir.Path() / (typed + ".txt").toStdString()).string());
            const QByteArray expected = ListerOutput(c.Arguments);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(QByteArray::fromStdString(written), expected);
            // The export does not move the view.
            QCOMPARE(window->View.CurrentAddress, image->LowAddress + 8 + c.Offset);
        }
    }

    void ExportingAgainOverwritesWithoutAQuestion() {
        TTempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(dir.Write("data.bin", SomeCode()));
        const std::string name = dir.Write("out.txt", std::string(20000, 'x'));
        auto window = OpenWindow(image);
        QVERIFY(window);

        TDialogAnswerer answerer(
            {{folder, QStringLiteral("out.txt")}, {folder, QStringLiteral("out.txt")}});
        ChooseSaveAssembly(*window);
        const std::string first = testing::ReadFile(name);
        ChooseSaveAssembly(*window);
        QCOMPARE(answerer.DialogsAnswered, std::size_t{2});
        QVERIFY(answerer.Unexpected.empty());
        QVERIFY(answerer.MessageBoxes.empty());
        QVERIFY(!answerer.ConfirmsOverwrite);
        QCOMPARE(testing::ReadFile(name), first);
        QCOMPARE(QByteArray::fromStdString(first),
                 ListerOutput({QString::fromStdString(dir.Path().string() + "/data.bin")}));
    }

    void CancellingWritesNothing() {
        TTempDir dir;
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(dir.Write("data.bin", SomeCode()));
        auto window = OpenWindow(image);
        QVERIFY(window);
        TDialogAnswerer answerer({{QString(), QString()}});
        ChooseSaveAssembly(*window);
        QCOMPARE(answerer.DialogsAnswered, std::size_t{1});
        QVERIFY(answerer.Unexpected.empty());
        QVERIFY(answerer.MessageBoxes.empty());
        QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.Path()),
                               std::filesystem::directory_iterator()),
                 std::ptrdiff_t{1});
        CheckWindowWorks(*window);
    }

    // A name typed into a folder that does not exist is refused and the dialog comes back.
    void FolderMustExist() {
        TTempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(dir.Write("data.bin", SomeCode()));
        auto window = OpenWindow(image);
        QVERIFY(window);
        TMessageRecorder messages;
        TDialogAnswerer answerer(
            {{folder, QStringLiteral("missing/listing")}, {folder, QStringLiteral("listing")}});
        ChooseSaveAssembly(*window);
        QCOMPARE(answerer.DialogsAnswered, std::size_t{2});
        QVERIFY(answerer.Unexpected.empty());
        QVERIFY(answerer.MessageBoxes.empty());
        QCOMPARE(messages.Messages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(messages.Messages[0]).contains("Directory not found."));
        QVERIFY(!std::filesystem::exists(dir.Path() / "missing"));
        QVERIFY(std::filesystem::file_size(dir.Path() / "listing.txt") > 0);
    }

    // A full disk and a folder that cannot be written reach the default error report, a
    // message box with the system's text; the window goes on working and the next export
    // succeeds.
    void FailuresReachTheDefaultErrorReport() {
        TTempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        std::filesystem::create_symlink("/dev/full", dir.Path() / "full.txt");
        auto image = std::make_shared<TAcFile>();
        // Large enough that the full disk is found while writing, before the close.
        image->LoadFromFile(dir.Write("data.bin", std::vector<std::uint8_t>(300'000, 0x41)));
        auto window = OpenWindow(image);
        QVERIFY(window);

        const struct {
            QString Folder;
            QString TypedName;
            const char* Report;
        } cases[] = {
            {folder, QStringLiteral("full.txt"), "Disk full"},
            {QStringLiteral("/sys"), QStringLiteral("kelpo-listing"), "File access denied"},
        };
        for (const auto& c : cases) {
            TDialogAnswerer answerer({{c.Folder, c.TypedName}});
            ChooseSaveAssembly(*window);
            QCOMPARE(answerer.DialogsAnswered, std::size_t{1});
            QVERIFY(answerer.Unexpected.empty());
            QCOMPARE(answerer.MessageBoxes, std::vector<std::string>{c.Report});
            QVERIFY(window->isVisible());
            CheckWindowWorks(*window);
        }

        TDialogAnswerer answerer({{folder, QStringLiteral("after.txt")}});
        ChooseSaveAssembly(*window);
        QVERIFY(answerer.MessageBoxes.empty());
        QCOMPARE(QByteArray::fromStdString(testing::ReadFile((dir.Path() / "after.txt").string())),
                 ListerOutput({QString::fromStdString((dir.Path() / "data.bin").string())}));
    }
};

} // namespace kelpo

QTEST_MAIN(kelpo::TListingWindowTest)
#include "ListingWindowTests.moc"
