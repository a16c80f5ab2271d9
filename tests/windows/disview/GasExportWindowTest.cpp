// File -> Export Assembly for GNU as... in a real disassembly window, chosen with the keys
// a user presses and the save dialog answered as a user does: the file is kelpo-list
// --gas's and rebuilds the image; Cancel writes nothing; the loaded file is written over
// only when the user says so; a failed write says why and keeps the file that was there.

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QtTest>
#include <cerrno>
#include <memory>

#include "analysis/gas/GasWriter.h"
#include "base/runtime/FileReplace.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/EditAction.h"
#include "support/AnswerQueue.h"
#include "support/GasRebuild.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/StructureJob.h"

using namespace kelpo;
using kelpo::testing::TAnswerQueue;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TTempDir;

namespace {

// ADDIU sp; JAL to the function after; NOP; JR ra; NOP; then that function and a string.
std::vector<std::uint8_t> SomeProgram() {
    const std::uint32_t words[] = {0x27BDFFE8, 0x0C004006, 0x00000000, 0x03E00008,
                                   0x27BD0018, 0x00000000, 0x03E00008, 0x24020001};
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    for (const char c : std::string("Kelpo\n"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.resize(48);
    return bytes;
}

QByteArray ListerOutput(const QStringList& arguments) {
    QProcess lister;
    lister.start(QStringLiteral(KELPO_LIST_PROGRAM), arguments);
    if (!lister.waitForFinished(60000) || lister.exitCode() != 0) return {};
    return lister.readAllStandardOutput();
}

} // namespace

class TGasExportWindowTest : public QObject {
    Q_OBJECT

private:
    TTempDir Dir;
    QString Folder = QString::fromStdString(Dir.Path().string());

    std::unique_ptr<TFormDis> OpenDis(const std::shared_ptr<TAccess>& image,
                                      const std::string& fileName) {
        auto form = std::make_unique<TFormDis>(nullptr);
        form->Image = image;
        form->FileName = fileName;
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }

    // Alt+menuKey, then itemKey: a menu item as the keyboard reaches it.
    void ChooseByKeys(TFormDis& window, QMenu* expected, Qt::Key menuKey, Qt::Key itemKey) {
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        QTest::keyClick(&window, menuKey, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, expected);
        QTest::keyClick(menu, itemKey);
    }
    // Alt+F, then G.
    void ChooseExport(TFormDis& window) { ChooseByKeys(window, window.File1, Qt::Key_F, Qt::Key_G); }

private slots:
    void ExportWritesWhatKelpoListWritesAndItRebuilds() {
        const std::string loaded =
            Dir.Write("game.exe", testing::MakePsxExe(0x80010000, 48, SomeProgram(), 0x80010000));
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(loaded);
        auto window = OpenDis(image, loaded);
        QVERIFY(window);
        QCOMPARE(window->ExportGasAssembly1->text(), QStringLiteral("Export Assembly for &GNU as..."));
        window->GoTo(0x80010006);

        TMessageRecorder messages;
        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("game"));
        ChooseExport(*window);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(answers.Shown, QStringList{QStringLiteral("Export Assembly for GNU as")});
        QCOMPARE(answers.Filters.front(), (QStringList{QStringLiteral("Assembly for GNU as (*.s)"),
                                                       QStringLiteral("All Files (*)")}));
        QVERIFY(messages.Messages.empty());
        // The dialog gave the typed name its extension.
        const std::string written = testing::ReadFile((Dir.Path() / "game.s").string());
        QCOMPARE(written, GasAssemblyText(*image));
        QCOMPARE(QByteArray::fromStdString(written),
                 ListerOutput({QStringLiteral("--gas"), QString::fromStdString(loaded)}));
        QVERIFY(written.find("\nfunc_80010018:\n") != std::string::npos);
        // Neither the view nor the image moved.
        QCOMPARE(window->View.CurrentAddress, 0x80010006u);
        if (testing::HaveMipselBinutils()) {
            const testing::TRebuild rebuild = testing::RunRebuild(written);
            QVERIFY2(rebuild.Built(), rebuild.Error.c_str());
            QVERIFY(rebuild.Bytes == SomeProgram());
        }
    }

    void CancelWritesNothing() {
        const std::string loaded = Dir.Write("cancel.bin", SomeProgram());
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(loaded);
        auto window = OpenDis(image, loaded);
        QVERIFY(window);
        const std::size_t before = testing::FilesIn(Dir.Path());
        TAnswerQueue answers;
        answers.CancelSave();
        ChooseExport(*window);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(testing::FilesIn(Dir.Path()), before);
    }

    // The loaded file is the ground of the image: written over only after a Yes.
    void TheLoadedFileOnlyWhenTheUserSaysSo() {
        const std::string loaded = Dir.Write("self.s", SomeProgram());
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(loaded);
        auto window = OpenDis(image, loaded);
        QVERIFY(window);
        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("self.s"));
        answers.Press(QStringLiteral("No"));
        ChooseExport(*window);
        QVERIFY(answers.Done());
        QVERIFY(testing::ReadBytes(loaded) == SomeProgram());
        answers.Save(Folder, QStringLiteral("self.s"));
        answers.Press(QStringLiteral("Yes"));
        ChooseExport(*window);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(testing::ReadFile(loaded), GasAssemblyText(*image));
    }

    // With Structure on, the window's finished analysis serves the export, before and after
    // an edit made by the keys: the file is the one a fresh analysis gives.
    void ExportWithTheStructureShownBeforeAndAfterAnEdit() {
        const std::string loaded =
            Dir.Write("shown.exe", testing::MakePsxExe(0x80010000, 48, SomeProgram(), 0x80010000));
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(loaded);
        auto window = OpenDis(image, loaded);
        QVERIFY(window);
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
        if (window->Options.Structure) QTest::keyClick(window->Client, Qt::Key_5, Qt::ControlModifier);
        QVERIFY(!window->Options.Structure);
        QTest::keyClick(window->Client, Qt::Key_5, Qt::ControlModifier);
        QVERIFY(window->Options.Structure);
        QTRY_VERIFY(window->Structure->CurrentFor(*image) != nullptr);

        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("shown.s"));
        ChooseExport(*window);
        QVERIFY(answers.Done());
        const std::string before = testing::ReadFile((Dir.Path() / "shown.s").string());
        QCOMPARE(before, GasAssemblyText(*image));
        QVERIFY(before.find("\nfunc_80010018:\n") != std::string::npos);

        // Edit, Replace with NOP on the JAL, by the keys; the export follows at once.
        window->GoTo(0x80010004);
        ChooseByKeys(*window, window->Edit1, Qt::Key_E, Qt::Key_N);
        QCOMPARE(image->ReadByte(0x80010007), std::uint8_t{0});
        answers.Save(Folder, QStringLiteral("edited.s"));
        ChooseExport(*window);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        const std::string after = testing::ReadFile((Dir.Path() / "edited.s").string());
        QCOMPARE(after, GasAssemblyText(*image));
        QVERIFY(after != before);
    }

    // The window's analysis serves only the bytes it was found for: after an edit, nothing
    // until the next run ends, while the window still draws the last one. What it gave is
    // held by its user, even when a later run replaces it.
    void TheStructureServesOnlyTheBytesItWasFoundFor() {
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(Dir.Write("job.bin", SomeProgram()));
        TStructureJob job;
        job.Request(image);
        QTRY_VERIFY(job.CurrentFor(*image) != nullptr);
        const std::shared_ptr<const TProgramStructure> held = job.CurrentFor(*image);
        const std::uint32_t words = held->WordCount();

        constexpr std::uint8_t Nop[] = {0, 0, 0, 0};
        EditBytes(*image, 4, Nop);
        QVERIFY(job.CurrentFor(*image) == nullptr);
        QVERIFY(job.Current() == held.get());
        job.Request(image);
        QTRY_VERIFY(job.CurrentFor(*image) != nullptr);
        QVERIFY(job.CurrentFor(*image) != held);
        QCOMPARE(held->WordCount(), words);
    }

    void AFailedWriteSaysWhyAndKeepsTheFile() {
        const std::string loaded = Dir.Write("fail.bin", SomeProgram());
        const std::string target = Dir.Write("kept.s", std::string("kept\n"));
        auto image = std::make_shared<TAcFile>();
        image->LoadFromFile(loaded);
        auto window = OpenDis(image, loaded);
        QVERIFY(window);
        TMessageRecorder messages;
        TAnswerQueue answers;
        answers.Save(Folder, QStringLiteral("kept.s"));
        SetReplaceFault([](const char* step) { return std::string(step) == "flush" ? ENOSPC : 0; });
        ChooseExport(*window);
        SetReplaceFault(nullptr);
        QVERIFY(answers.Done());
        QCOMPARE(answers.Unexpected, QStringList());
        QCOMPARE(messages.Messages, std::vector<std::string>{target + "\nDisk full"});
        QCOMPARE(testing::ReadFile(target), std::string("kept\n"));
    }
};

QTEST_MAIN(TGasExportWindowTest)
#include "GasExportWindowTest.moc"
