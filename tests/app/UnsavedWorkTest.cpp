// Nothing lost by accident, through the main window as a user goes: a load, the close of the
// last window over a replaced image and the main window's own close each ask about unsaved
// edits, and each answer (Save As, Discard, Cancel) does what it says. Edits saved, undone
// or still shown in a window are not asked about.

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/Frontend.h"
#include "support/AnswerQueue.h"
#include "support/GuiRecorders.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

using namespace kelpo;
using kelpo::testing::Counting;
using kelpo::testing::FilesIn;
using kelpo::testing::TAnswerQueue;
using kelpo::testing::TMessageRecorder;
using kelpo::testing::TReportRecorder;
using kelpo::testing::TTempDir;

namespace {

QString Question(const char* file) {
    return QString::fromLatin1(file) + QStringLiteral(" has edited bytes that are not saved.");
}

QString NamesQuestion(const char* file) {
    return QString::fromLatin1(file) +
           QStringLiteral(" has names or comments of yours that are not saved.");
}

// A shown main window whose chooser looks at a temporary folder holding a.bin, b.bin and
// c.bin.
struct TSession {
    TTempDir Folder;
    QString FolderName = QString::fromStdString(Folder.Path().string());
    TMessageRecorder Messages;
    TReportRecorder Reports;
    TFormFrontEnd Main;
    TAnswerQueue Answers;

    TSession() {
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            Folder.Write(name, Counting(64, static_cast<std::uint8_t>(name[0])));
        Main.show();
        Main.DirectoryListBox1->SetDirectory(FolderName);
    }

    void Load(const char* name) {
        QVERIFY(Main.FileListBox1->SelectFile(QString::fromLatin1(name)));
        QTest::mouseClick(Main.ButtonLoadFileBin, Qt::LeftButton);
    }

    // Opens a hex editor over the current image with the Hex Edit button.
    TFormHexEdit* OpenHex() {
        const QList<TFormHexEdit*> before = Main.findChildren<TFormHexEdit*>();
        QTest::mouseClick(Main.ButtonHexEdit, Qt::LeftButton);
        for (TFormHexEdit* form : Main.findChildren<TFormHexEdit*>())
            if (!before.contains(form)) return form;
        return nullptr;
    }

    TFormDis* OpenDis() {
        const QList<TFormDis*> before = Main.findChildren<TFormDis*>();
        QTest::mouseClick(Main.ButtonDisAss, Qt::LeftButton);
        for (TFormDis* form : Main.findChildren<TFormDis*>())
            if (!before.contains(form)) return form;
        return nullptr;
    }

    // Types the hex digits into the window, as keys.
    static void Type(TFormHexEdit* form, const char* digits) {
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form));
        QTest::keyClicks(form, QString::fromLatin1(digits));
    }

    std::filesystem::path File(const char* name) const { return Folder.Path() / name; }
};

} // namespace

class TUnsavedWorkTest : public QObject {
    Q_OBJECT

private slots:
    void ALoadAsksAndEachAnswerDoesWhatItSays() {
        TSession session;
        session.Load("a.bin");
        const std::shared_ptr<TAccess> a = session.Main.Image();
        TFormHexEdit* hex = session.OpenHex();
        QVERIFY(hex);
        TSession::Type(hex, "99");
        QVERIFY(hex->close()); // the image is still the current one: no question
        QCOMPARE(session.Answers.Unexpected, QStringList());

        // Cancel: nothing loaded, the edit kept.
        session.Answers.Press(QStringLiteral("Cancel"));
        session.Load("b.bin");
        QVERIFY(session.Answers.Done());
        QCOMPARE(session.Answers.Shown.back(), Question("a.bin"));
        QCOMPARE(session.Main.Image(), a);
        QCOMPARE(a->ReadByte(0), std::uint8_t(0x99));

        // Save As, then a name: the edits written there, then the load.
        session.Answers.Press(QStringLiteral("Save As..."));
        session.Answers.Save(session.FolderName, QStringLiteral("a-kept.bin"));
        session.Load("b.bin");
        QVERIFY(session.Answers.Done());
        QVERIFY(session.Main.Image() != a);
        QCOMPARE(testing::ReadBytes(session.File("a-kept.bin"))[0], std::uint8_t(0x99));
        QCOMPARE(testing::ReadBytes(session.File("a.bin"))[0], std::uint8_t('a'));

        // Save As, then Cancel in the save dialog: as Cancel.
        const std::shared_ptr<TAccess> b = session.Main.Image();
        hex = session.OpenHex();
        TSession::Type(hex, "77");
        hex->close();
        session.Answers.Press(QStringLiteral("Save As..."));
        session.Answers.CancelSave();
        session.Load("c.bin");
        QVERIFY(session.Answers.Done());
        QCOMPARE(session.Main.Image(), b);

        // Discard: loaded, nothing written.
        const std::size_t files = FilesIn(session.Folder.Path());
        session.Answers.Press(QStringLiteral("Discard"));
        session.Load("c.bin");
        QVERIFY(session.Answers.Done());
        QVERIFY(session.Main.Image() != b);
        QCOMPARE(FilesIn(session.Folder.Path()), files);
        QCOMPARE(session.Answers.Unexpected, QStringList());
    }

    // No question where nothing would be lost: no edits, edits undone, edits saved since
    // their last change, or a window that still shows the image.
    void ALoadAsksOnlyWhenSomethingWouldBeLost() {
        TSession session;
        session.Load("a.bin");
        session.Load("b.bin");

        TFormHexEdit* hex = session.OpenHex();
        TSession::Type(hex, "12");
        QTest::keyClick(hex, Qt::Key_Z, Qt::ControlModifier);
        hex->close();
        session.Load("a.bin");

        hex = session.OpenHex();
        TSession::Type(hex, "34");
        session.Answers.Save(session.FolderName, QStringLiteral("saved.bin"));
        QTest::keyClick(hex, Qt::Key_F, Qt::AltModifier);
        auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(file);
        QTest::keyClick(file, Qt::Key_A);
        QVERIFY(session.Answers.Done());
        hex->close();
        session.Load("b.bin");

        // Still shown in a window: the window keeps it, to be asked about when it closes.
        hex = session.OpenHex();
        TSession::Type(hex, "56");
        session.Load("c.bin");
        QVERIFY(hex->isVisible());
        QCOMPARE(session.Answers.Unexpected, QStringList());
        QVERIFY(session.Answers.Shown.size() == 1); // the save dialog alone
    }

    void ClosingTheLastWindowOverAReplacedImageAsks() {
        TSession session;
        session.Load("a.bin");
        TFormHexEdit* first = session.OpenHex();
        TFormHexEdit* second = session.OpenHex();
        TFormDis* dis = session.OpenDis();
        QVERIFY(first && second && dis);
        TSession::Type(first, "AB");
        session.Load("b.bin");
        // Windows that others still share close without a question.
        QVERIFY(first->close());
        QVERIFY(dis->close());
        QCOMPARE(session.Answers.Unexpected, QStringList());

        session.Answers.Press(QStringLiteral("Cancel"));
        QVERIFY(!second->close());
        QVERIFY(second->isVisible());
        QCOMPARE(session.Answers.Shown.back(), Question("a.bin"));

        session.Answers.Press(QStringLiteral("Save As..."));
        session.Answers.Save(session.FolderName, QStringLiteral("a-kept.bin"));
        QVERIFY(second->close());
        QVERIFY(session.Answers.Done());
        QCOMPARE(testing::ReadBytes(session.File("a-kept.bin"))[0], std::uint8_t(0xAB));

        // Discard, from a disassembly window this time.
        TFormDis* last = session.OpenDis();
        TFormHexEdit* typing = session.OpenHex();
        TSession::Type(typing, "CD");
        QVERIFY(typing->close());
        session.Load("c.bin");
        const std::size_t files = FilesIn(session.Folder.Path());
        session.Answers.Press(QStringLiteral("Discard"));
        QVERIFY(last->close());
        QVERIFY(session.Answers.Done());
        QCOMPARE(session.Answers.Shown.back(), Question("b.bin"));
        QCOMPARE(FilesIn(session.Folder.Path()), files);
        QCOMPARE(session.Answers.Unexpected, QStringList());
    }

    // Quitting drops the current image and every image a window still shows: one question
    // for each, the current image's first, and Cancel at any of them keeps the program.
    // The user's names and comments are work of their own: asked about after the edited
    // bytes, kept by Save Symbols, and not asked about again once saved.
    void NamesAndCommentsAreAskedAboutToo() {
        TSession session;
        session.Load("a.bin");
        const std::shared_ptr<TAccess> a = session.Main.Image();
        QCOMPARE(a->UserNames.SetName(4, "start"), std::string());
        QCOMPARE(a->UserNames.SetComment(8, "the loop"), std::string());

        session.Answers.Press(QStringLiteral("Cancel"));
        session.Load("b.bin");
        QVERIFY(session.Answers.Done());
        QCOMPARE(session.Answers.Shown.back(), NamesQuestion("a.bin"));
        QCOMPARE(session.Main.Image(), a);

        session.Answers.Press(QStringLiteral("Save Symbols..."));
        session.Answers.Save(session.FolderName, QStringLiteral("a.sym"));
        session.Load("b.bin");
        QVERIFY(session.Answers.Done());
        QVERIFY(session.Main.Image() != a);
        const std::string saved = testing::ReadFile(session.File("a.sym").string());
        QVERIFY(saved.find("start") != std::string::npos);
        QVERIFY(saved.find("the loop") != std::string::npos);
        QVERIFY(!a->UserNames.Dirty());

        // Edited bytes and names: two questions, the bytes first; Discard lets both go.
        const std::shared_ptr<TAccess> b = session.Main.Image();
        TFormHexEdit* hex = session.OpenHex();
        TSession::Type(hex, "55");
        hex->close();
        QCOMPARE(b->UserNames.SetName(0, "entry"), std::string());
        const std::size_t files = FilesIn(session.Folder.Path());
        const qsizetype shown = session.Answers.Shown.size();
        session.Answers.Press(QStringLiteral("Discard"));
        session.Answers.Press(QStringLiteral("Discard"));
        session.Load("c.bin");
        QVERIFY(session.Answers.Done());
        QVERIFY(session.Main.Image() != b);
        QCOMPARE(session.Answers.Shown.mid(shown),
                 (QStringList{Question("b.bin"), NamesQuestion("b.bin")}));
        QCOMPARE(FilesIn(session.Folder.Path()), files);
        QCOMPARE(session.Answers.Unexpected, QStringList());
        QVERIFY(session.Reports.Reports.empty());
    }

    void QuittingAsksAboutEveryImageItWouldDrop() {
        TSession session;
        session.Load("a.bin");
        TSession::Type(session.OpenHex(), "11");
        session.Load("b.bin");
        TFormHexEdit* hex = session.OpenHex();
        TSession::Type(hex, "22");
        hex->close();

        session.Answers.Press(QStringLiteral("Cancel"));
        QVERIFY(!session.Main.close());
        QVERIFY(session.Main.isVisible());
        QCOMPARE(session.Answers.Shown, QStringList{Question("b.bin")});

        session.Answers.Press(QStringLiteral("Discard"));
        session.Answers.Press(QStringLiteral("Cancel"));
        QVERIFY(!session.Main.close());
        QCOMPARE(session.Answers.Shown.mid(1), (QStringList{Question("b.bin"), Question("a.bin")}));

        session.Answers.Press(QStringLiteral("Discard"));
        session.Answers.Press(QStringLiteral("Save As..."));
        session.Answers.Save(session.FolderName, QStringLiteral("a-kept.bin"));
        QVERIFY(session.Main.close());
        QVERIFY(session.Answers.Done());
        QCOMPARE(testing::ReadBytes(session.File("a-kept.bin"))[0], std::uint8_t(0x11));
        QCOMPARE(session.Answers.Unexpected, QStringList());
        QVERIFY(session.Reports.Reports.empty());
    }

    // A window left over a replaced image: closing the main window asks about that image
    // once; the quit that follows asks nothing more and takes every window with it. Cancel
    // keeps every window, the main window too.
    void QuittingAsksOnceAndTakesEveryWindow() {
        for (const bool cancel : {true, false}) {
            TSession session;
            session.Load("a.bin");
            TSession::Type(session.OpenHex(), "11");
            TFormDis* dis = session.OpenDis();
            QVERIFY(dis);
            session.Load("b.bin");
            QVERIFY(session.OpenDis());

            session.Answers.Press(cancel ? QStringLiteral("Cancel") : QStringLiteral("Discard"));
            session.Main.close();
            // The application's own quit, which closes the windows left, comes after.
            QTest::qWait(100);
            QVERIFY(session.Answers.Done());
            QCOMPARE(session.Answers.Shown, QStringList{Question("a.bin")});
            QCOMPARE(session.Answers.Unexpected, QStringList());
            QCOMPARE(session.Main.isVisible(), cancel);
            int shown = 0;
            for (QWidget* window : session.Main.findChildren<QWidget*>())
                if (window->isWindow() && window->isVisible()) ++shown;
            QCOMPARE(shown, cancel ? 3 : 0);
            QCOMPARE(dis->isVisible(), cancel);
        }
    }
};

QTEST_MAIN(TUnsavedWorkTest)
#include "UnsavedWorkTest.moc"
