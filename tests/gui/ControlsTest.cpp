// The small controls the windows are built from: key mapping, the scroll bar's notices,
// the paint surface, the file chooser chain, message boxes, the error report and the
// builders the windows place their controls with.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "base/runtime/Messages.h"
#include "gui/Application.h"
#include "gui/Beep.h"
#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/ErrorReport.h"
#include "gui/FileChooser.h"
#include "gui/Keys.h"
#include "gui/MessageBox.h"
#include "gui/PaintSurface.h"
#include "gui/ScrollBar.h"
#include "support/TempFiles.h"

using namespace kelpo;

namespace {

// Answers the next modal box with its OK button, remembering its caption and text.
struct TModalAnswer {
    QString Caption;
    QString Text;
    int Buttons = 0;

    void Arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            Caption = box->windowTitle();
            Text = box->text();
            Buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
    }
};

class TThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("File access denied");
        return QObject::event(event);
    }
};

} // namespace

class TControlsTest : public QObject {
    Q_OBJECT
private slots:
    void KeysMapToVirtualKeyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("A") << int(Qt::Key_A) << 0x41;
        QTest::newRow("Z") << int(Qt::Key_Z) << 0x5A;
        QTest::newRow("0") << int(Qt::Key_0) << 0x30;
        QTest::newRow("9") << int(Qt::Key_9) << 0x39;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(VK_BACK);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(VK_RETURN);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(VK_RETURN);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(VK_ESCAPE);
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(VK_PRIOR);
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(VK_NEXT);
        QTest::newRow("Home") << int(Qt::Key_Home) << int(VK_HOME);
        QTest::newRow("End") << int(Qt::Key_End) << int(VK_END);
        QTest::newRow("Left") << int(Qt::Key_Left) << 0x25;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0x26;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0x27;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0x28;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0x70;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0x7B;
        QTest::newRow("none") << int(Qt::Key_VolumeUp) << 0;
    }
    void KeysMapToVirtualKeyCodes() {
        QFETCH(int, key);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCOMPARE(VirtualKeyCode(event), code);
    }

    void ShiftStateCombines() {
        QCOMPARE(ShiftStateOf(Qt::NoModifier), 0u);
        QCOMPARE(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), unsigned(ssShift | ssCtrl));
        QCOMPARE(ShiftStateOf(Qt::AltModifier), unsigned(ssAlt));
    }

    void KeyPressesTypeSingleBytes() {
        const struct {
            int Key;
            QString Text;
            char Typed;
        } cases[] = {
            {Qt::Key_A, "a", 'a'},
            {Qt::Key_A, "A", 'A'},
            {Qt::Key_Return, "", '\r'},
            {Qt::Key_Escape, "", '\x1B'},
            {Qt::Key_Backspace, "", '\b'},
            {Qt::Key_Eacute, QString(QChar(0xE9)), '\xE9'},
            {Qt::Key_Left, "", 0},
            {Qt::Key_unknown, QString(QChar(0x20AC)), 0}, // the euro sign has no byte
        };
        for (const auto& c : cases) {
            const QKeyEvent event(QEvent::KeyPress, c.Key, Qt::NoModifier, c.Text);
            QCOMPARE(KeyPressCharacter(event), c.Typed);
        }
    }

    void ScrollNoticeComesBeforeTheMove() {
        TScrollBar bar;
        bar.setRange(0, 100);
        bar.setSingleStep(1);
        bar.setPageStep(1);
        QStringList log;
        bar.OnScroll = [&](TScrollCode code, int& position) {
            log << QStringLiteral("scroll %1 to %2 at %3")
                       .arg(int(code))
                       .arg(position)
                       .arg(bar.Position());
        };
        bar.OnChange = [&] { log << QStringLiteral("change %1").arg(bar.Position()); };
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        bar.triggerAction(QAbstractSlider::SliderPageStepSub);
        bar.triggerAction(QAbstractSlider::SliderSingleStepSub); // at 0: no change notice
        bar.triggerAction(QAbstractSlider::SliderToMaximum);
        const QStringList expected = {
            QStringLiteral("scroll %1 to 1 at 0").arg(int(TScrollCode::LineDown)),
            "change 1",
            QStringLiteral("scroll %1 to 0 at 1").arg(int(TScrollCode::PageUp)),
            "change 0",
            QStringLiteral("scroll %1 to 0 at 0").arg(int(TScrollCode::LineUp)),
            QStringLiteral("scroll %1 to 100 at 0").arg(int(TScrollCode::Bottom)),
            "change 100",
        };
        QCOMPARE(log, expected);
    }

    void ScrollHandlerCanChangeThePosition() {
        // The handler moves the bar itself, yet the position it hands back wins, and
        // each change raises its notice at once.
        TScrollBar bar;
        bar.setRange(0, 100);
        QStringList log;
        bar.OnScroll = [&](TScrollCode, int& position) {
            bar.SetPosition(50);
            log << QStringLiteral("after set %1").arg(bar.Position());
            position = 7;
        };
        bar.OnChange = [&] { log << QStringLiteral("change %1").arg(bar.Position()); };
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(log, QStringList({"change 50", "after set 50", "change 7"}));
        QCOMPARE(bar.Position(), 7);
    }

    void MouseClickEndsWithEndScroll() {
        TScrollBar bar;
        bar.setRange(0, 100);
        bar.resize(17, 200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QList<std::pair<TScrollCode, int>> notices;
        bar.OnScroll = [&](TScrollCode code, int& position) { notices.append({code, position}); };
        // The lower arrow, then the trough below the thumb.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(8, 192));
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(8, 150));
        const QList<std::pair<TScrollCode, int>> expected = {{TScrollCode::LineDown, 1},
                                                             {TScrollCode::EndScroll, 1},
                                                             {TScrollCode::PageDown, 11},
                                                             {TScrollCode::EndScroll, 11}};
        QCOMPARE(notices, expected);
    }

    void ThumbDragTracksThenReportsPositionAndEnd() {
        TScrollBar bar;
        bar.setRange(0, 100);
        bar.resize(17, 200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QList<TScrollCode> codes;
        QList<int> changes;
        bar.OnScroll = [&](TScrollCode code, int&) { codes << code; };
        bar.OnChange = [&] { changes << bar.Position(); };
        const QPoint thumb(8, 20);
        QTest::mousePress(&bar, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(&bar, thumb + QPoint(0, 40));
        QTest::mouseMove(&bar, thumb + QPoint(0, 80));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb + QPoint(0, 80));
        QVERIFY(codes.size() >= 4);
        QCOMPARE(codes.mid(codes.size() - 2),
                 QList<TScrollCode>({TScrollCode::Position, TScrollCode::EndScroll}));
        for (qsizetype i = 0; i + 2 < codes.size(); ++i)
            QCOMPARE(codes[i], TScrollCode::Track);
        QVERIFY(bar.Position() > 0);
        QCOMPARE(changes.last(), bar.Position());
    }

    void PaintSurfaceFlushesWithoutAskingTheForm() {
        TPaintSurface surface;
        surface.resize(40, 30);
        int requests = 0;
        QObject::connect(&surface, &TPaintSurface::PaintRequested, [&] {
            ++requests;
            surface.Image().fill(Qt::red);
            surface.Flush(); // a form may flush while painting; no recursion
        });
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        QTRY_VERIFY(requests > 0);
        const int asked = requests;
        QCOMPARE(surface.Image().size(), QSize(40, 30));

        surface.Image().fill(Qt::blue);
        surface.Flush();
        QCOMPARE(requests, asked);

        // The window system's paint asks the form, which draws red again.
        const QImage shown = surface.grab().toImage();
        QCOMPARE(requests, asked + 1);
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(surface.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void PaintSurfaceKeepsItsImageOnResize() {
        TPaintSurface surface;
        surface.resize(20, 20);
        surface.Image().fill(Qt::green);
        surface.resize(30, 10);
        QCOMPARE(surface.Image().size(), QSize(30, 10));
        QCOMPARE(surface.Image().pixelColor(19, 9), QColor(Qt::green));
    }

    void RunHandlerReportsAnEscapedError() {
        QStringList reports;
        const TErrorReportHandler previous = SetErrorReportHandler(
            [&](const std::string& text) { reports << QString::fromStdString(text); });
        bool after = false;
        RunHandler([] { throw std::runtime_error("File not found"); });
        RunHandler([&] { after = true; });
        SetErrorReportHandler(previous);
        QCOMPARE(reports, QStringList({"File not found"}));
        QVERIFY(after);
    }

    void ApplicationReportsAnErrorThatEscapesAnEvent() {
        QStringList reports;
        const TErrorReportHandler previous = SetErrorReportHandler(
            [&](const std::string& text) { reports << QString::fromStdString(text); });
        TThrowingObject object;
        QEvent event(QEvent::User);
        QApplication::sendEvent(&object, &event);
        SetErrorReportHandler(previous);
        QCOMPARE(reports, QStringList({"File access denied"}));
    }

    void MessagesAndReportsAreModalBoxesCaptionedWithTheTitle() {
        InstallMessageBoxHandler();
        TModalAnswer answer;
        answer.Arm();
        ShowMessage("File Too Large.");
        QCOMPARE(answer.Caption, QStringLiteral("Kelpo"));
        QCOMPARE(answer.Text, QStringLiteral("File Too Large."));
        QCOMPARE(answer.Buttons, 1);

        TModalAnswer report;
        report.Arm();
        ShowErrorReport("File not found");
        QCOMPARE(report.Caption, QStringLiteral("Kelpo"));
        QCOMPARE(report.Text, QStringLiteral("File not found"));
        SetMessageHandler({});
    }

    void BeepGoesToTheInstalledHandler() {
        int beeps = 0;
        const TBeepHandler previous = SetBeepHandler([&] { ++beeps; });
        Beep();
        Beep();
        SetBeepHandler(previous);
        QCOMPARE(beeps, 2);
    }

    void FileChooserIsChained() {
        testing::TTempDir root;
        root.Write("b.bin", std::string("x"));
        root.Write("A.exe", std::string("y"));
        std::filesystem::create_directory(root.Path() / "sub");
        root.Write("sub/inner.bin", std::string("z"));
        std::filesystem::create_directory(root.Path() / ".hidden");

        TDriveComboBox drives;
        TDirectoryListBox directories;
        TFileListBox files;
        drives.SetDirList(&directories);
        directories.SetFileList(&files);
        QVERIFY(drives.findText("/") >= 0);

        const QString path = QString::fromStdString(root.Path().string());
        directories.SetDirectory(path);
        QCOMPARE(files.Directory(), path);
        QCOMPARE(files.count(), 2);
        QCOMPARE(files.item(0)->text(), QStringLiteral("A.exe"));
        QCOMPARE(files.FileName(), std::string());
        QVERIFY(files.SelectFile("b.bin"));
        QCOMPARE(files.FileName(), (root.Path() / "b.bin").string());
        QVERIFY(!files.SelectFile("missing"));

        // The current directory's row is followed by its subdirectories, hidden ones left out.
        QCOMPARE(directories.currentItem()->text(),
                 QString::fromStdString(root.Path().filename().string()));
        QCOMPARE(directories.item(directories.count() - 1)->text(), QStringLiteral("sub"));
        QCOMPARE(directories.item(0)->text(), QStringLiteral("/"));
        emit directories.itemActivated(directories.item(directories.count() - 1));
        QCOMPARE(files.Directory(), path + "/sub");
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.FileName(), std::string());

        // Choosing a drive shows its root.
        const int rootIndex = static_cast<int>(drives.findText("/"));
        drives.setCurrentIndex(rootIndex);
        emit drives.activated(rootIndex);
        QCOMPARE(directories.Directory(), QStringLiteral("/"));
        QCOMPARE(files.Directory(), QStringLiteral("/"));
    }

    void BuildersPlaceControlsWithTheirSettings() {
        QWidget parent;
        QGroupBox* box = MakeGroupBox(&parent, {6, 4, 355, 61});
        QCOMPARE(box->parentWidget(), &parent);
        QCOMPARE(box->geometry(), QRect(6, 4, 355, 61));

        // Latin-1 captions: the byte 0xE9 is one character, not half of one.
        QPushButton* tool = MakeButton(box, {8, 16, 97, 33}, "Caf\xE9");
        QCOMPARE(tool->parentWidget(), box);
        QCOMPARE(tool->geometry(), QRect(8, 16, 97, 33));
        QCOMPARE(tool->text(), QStringLiteral("Caf") + QChar(0xE9));
        QCOMPARE(tool->focusPolicy(), Qt::NoFocus);
        QPushButton* tabStop = MakeButton(&parent, {1, 2, 3, 4}, "OK", TTabStop::Yes);
        QCOMPARE(tabStop->focusPolicy(), Qt::StrongFocus);

        QLabel* plain = MakeLabel(box, {8, 32, 72, 18}, "00000000");
        QCOMPARE(plain->geometry(), QRect(8, 32, 72, 18));
        QCOMPARE(plain->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QLabel* centred = MakeLabel(box, {8, 32, 72, 18}, "0", Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(centred->alignment(), Qt::AlignHCenter | Qt::AlignTop);

        SetTextColor(plain, clRed);
        QCOMPARE(FromQColor(plain->palette().color(QPalette::WindowText)), clRed);
        QLineEdit edit;
        SetEditTextColor(&edit, clNavy);
        QCOMPARE(FromQColor(edit.palette().color(QPalette::Text)), clNavy);
    }

    // A caption too wide for its designed bounds grows to its text, keeping its place and
    // height; one that fits keeps its designed width.
    void FitCaptionGrowsOnlyToShowTheWholeText() {
        QWidget parent;
        parent.setFont(MakeFontPixels("MS Sans Serif", 11));
        QLabel* narrow = MakeLabel(&parent, {8, 16, 20, 13}, "Current Address:");
        const int needed = narrow->fontMetrics().horizontalAdvance(narrow->text());
        QVERIFY(needed > 20);
        FitCaption(narrow);
        QCOMPARE(narrow->geometry(), QRect(8, 16, needed, 13));

        QLabel* wide = MakeLabel(&parent, {8, 16, 300, 13}, "Current Address:");
        QCOMPARE(FitCaption(wide), 0);
        QCOMPARE(wide->geometry(), QRect(8, 16, 300, 13));
    }

    // A caption that grows pushes the controls to its right in its row along, and its
    // parent widens by as much; controls of other rows and to its left stay.
    void FitCaptionInRowMovesTheRowAndWidensTheParent() {
        QWidget parent;
        parent.setFont(MakeFontPixels("MS Sans Serif", 11));
        parent.resize(200, 100);
        QLabel* caption = MakeLabel(&parent, {16, 16, 20, 13}, "Enter an address to view:");
        const int growth =
            caption->fontMetrics().horizontalAdvance(caption->text()) - caption->width();
        QVERIFY(growth > 0);
        struct TPlace {
            QWidget* Control;
            QRect Before;
            int Shift;
        };
        const TPlace places[] = {
            {new QLineEdit(&parent), {44, 8, 73, 24}, growth},  // beside it, taller
            {new QLineEdit(&parent), {130, 20, 30, 9}, growth}, // beside it, shorter
            {new QPushButton(&parent), {88, 48, 57, 25}, 0},    // the row below
            {new QPushButton(&parent), {120, 29, 20, 10}, 0},   // just below its bottom
            {new QPushButton(&parent), {2, 16, 10, 13}, 0},     // to its left
            {new QPushButton(&parent), {30, 16, 10, 13}, 0},    // under its designed width
        };
        for (const TPlace& place : places)
            place.Control->setGeometry(place.Before);
        FitCaptionInRow(caption);
        QCOMPARE(caption->geometry(), QRect(16, 16, 20 + growth, 13));
        for (const TPlace& place : places)
            QCOMPARE(place.Control->geometry(), place.Before.translated(place.Shift, 0));
        QCOMPARE(parent.size(), QSize(200 + growth, 100));

        // A caption that fits moves nothing.
        QLabel* fits = MakeLabel(&parent, {16, 60, 300, 13}, "OK");
        FitCaptionInRow(fits);
        QCOMPARE(parent.size(), QSize(200 + growth, 100));
        QCOMPARE(places[0].Control->geometry(), places[0].Before.translated(growth, 0));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TControlsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ControlsTest.moc"
