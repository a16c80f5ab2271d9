// Names in the disassembly window, on real widgets offscreen: the name that wins in the
// symbol column of every window over an image, N and ";" on the current line with their
// dialogs, the grey comment after the decoded text and in the exported listing, and
// "Load Symbols..." and "Save Symbols..." from the File menu, answered as a user would.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "DisFixture.h"
#include "formats/symbols/Import.h"
#include "gui/Application.h"
#include "image/kinds/EffectiveNames.h"
#include "support/GuiRecorders.h"
#include "support/ModalScript.h"
#include "windows/dialogs/FormEnterText.h"
#include "windows/disview/FormSymTab.h"
#include "windows/disview/SymbolRows.h"

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

constexpr int CurrentLineTop = 180; // line 12 of 25 at the design size
// A line below the current one that no header value names.
constexpr std::uint32_t Named = ImageLow + 0x10;
constexpr std::uint32_t AddiuSp = 0x27BDFFE8; // ADDIU sp, sp, 0xFFE8

int LineY(const TFormDis& form, std::uint32_t address) {
    return CurrentLineTop + static_cast<int>(address - form.View.CurrentAddress) / 4 * LineHeight;
}

// The symbol column of the line, as drawn.
QImage SymbolCell(const TDisWindow& window, std::uint32_t address) {
    return window.View().copy(0, LineY(*window.Form, address), 72, LineHeight);
}

// The symbol column of a line named only this, in a window of its own; on the current
// line's bar or off it.
QImage CellNamed(const std::string& name, bool current = false) {
    TDisWindow window;
    window.Image->Symbols.Add(Named, name, "reference");
    if (current)
        window.Form->GoTo(Named);
    else
        window.Form->FormPaint();
    return SymbolCell(window, Named);
}

bool HasInk(const QImage& cell, TColor color) {
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (FromQColor(cell.pixelColor(x, y)) == color) return true;
    return false;
}

void Import(TAccess& image, const std::string& text, const char* label = "test.sym") {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const TImportOutcome outcome = ImportSymbols(image, {bytes, text.size()}, label);
    QVERIFY2(outcome.Imported, outcome.Message.c_str());
}

// An answer for the name or comment dialog.
TModalScript::TAnswer InTextDialog(std::function<void(TFormEnterText&)> answer) {
    return [answer = std::move(answer)](QWidget& modal) {
        auto* dialog = qobject_cast<TFormEnterText*>(&modal);
        if (!dialog) {
            qWarning("the text dialog was expected, not %s", modal.metaObject()->className());
            modal.close();
            return;
        }
        answer(*dialog);
    };
}

void Type(TFormEnterText& dialog, const QString& text) {
    dialog.EditText->selectAll();
    if (text.isEmpty())
        QTest::keyClick(dialog.EditText, Qt::Key_Delete);
    else
        QTest::keyClicks(dialog.EditText, text);
}

TModalScript::TAnswer TypeAndOK(const QString& text) {
    return InTextDialog([text](TFormEnterText& dialog) {
        Type(dialog, text);
        QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    });
}

// Chooses a File menu item by its key, as a user does from the keyboard.
void ChooseFromFileMenu(TFormDis& form, Qt::Key item) {
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    form.Client->setFocus();
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu, form.File1);
    QTest::keyClick(menu, item);
}

// A key event as the keyboard's layout delivers it: the key and the text it types.
void TypeKey(QWidget* widget, Qt::Key key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Press, widget, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, key, text, modifiers);
}

TFormSymbolTable* OpenSymbolTable(TFormDis& form) {
    QTest::mouseClick(form.ButtonSymbolTable, Qt::LeftButton);
    const auto tables = form.findChildren<TFormSymbolTable*>();
    if (tables.isEmpty() || !QTest::qWaitForWindowExposed(tables.back())) return nullptr;
    return tables.back();
}

QStringList RowTexts(const TFormSymbolTable& table) {
    QStringList rows;
    for (int row = 0; row < table.RowModel->rowCount(); ++row)
        rows << table.RowModel->RowText(row);
    return rows;
}

} // namespace

class TNamesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The symbol column shows the user's name, else the last imported one, else the last
    // header value: imports and Read Again do not hide a name of higher rank.
    void SymbolColumnShowsTheNameThatWins() {
        const QImage header = CellNamed("hdr");
        const QImage imported = CellNamed("imported");
        const QImage mine = CellNamed("mine");
        QVERIFY(HasInk(header, clBlue));
        QVERIFY(header != imported && imported != mine);

        TDisWindow window;
        TFormDis& form = *window.Form;
        TAccess& image = *window.Image;
        image.Symbols.Add(Named, "hdr", "header");
        form.FormPaint();
        QCOMPARE(SymbolCell(window, Named), header);
        Import(image, "80000010 imported\n");
        image.Symbols.Add(Named, "later_header", "header"); // as a Read Again adds
        form.FormPaint();
        QCOMPARE(SymbolCell(window, Named), imported);
        QCOMPARE(image.UserNames.SetName(Named, "mine"), "");
        Import(image, "80000010 another\n");
        QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
        QCOMPARE(SymbolCell(window, Named), mine);
        QCOMPARE(image.UserNames.SetName(Named, ""), "");
        form.FormPaint();
        QCOMPARE(SymbolCell(window, Named), CellNamed("another"));
    }

    // N asks for the current line's name, showing the name there; names that could not be
    // saved and read back are refused with the reason and the dialog stays; an empty name
    // drops the user's own; Cancel changes nothing. Every window over the image shows it.
    void NKeyNamesTheCurrentLine() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        TAccess& image = *window.Image;
        Import(image, "80000010 imported\n");
        auto other = std::make_unique<TFormDis>(nullptr);
        other->Image = window.Image;
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        const QImage otherBefore = other->ViewBitmap().copy();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.CurrentAddress, Named);

        TMessageRecorder messages;
        QString caption, prompt, shown;
        bool stayedOpen = true;
        TModalScript script({InTextDialog([&](TFormEnterText& dialog) {
            caption = dialog.windowTitle();
            prompt = dialog.Label1->text();
            shown = dialog.EditText->text();
            for (const char* refused : {"a b", "a,b", "a;b", ".byt:0004"}) {
                Type(dialog, QString::fromLatin1(refused));
                QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
                stayedOpen = stayedOpen && dialog.isVisible();
            }
            dialog.EditText->setText(QStringLiteral("\u540D")); // not Latin-1
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
            stayedOpen = stayedOpen && dialog.isVisible();
            Type(dialog, QStringLiteral("main_loop"));
            QTest::keyClick(dialog.EditText, Qt::Key_Return);
        })});
        QTest::keyClick(form.Client, Qt::Key_N);
        QVERIFY(script.Done());
        QCOMPARE(caption, QStringLiteral("Name"));
        QVERIFY2(prompt.contains(QStringLiteral("80000010")), qPrintable(prompt));
        QCOMPARE(shown, QStringLiteral("imported"));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.Messages, (std::vector<std::string>{
                                        "This name cannot be used: name with a space.",
                                        "This name cannot be used: name with \",\".",
                                        "This name cannot be used: name with \";\".",
                                        "This name cannot be used: name beginning with \".\".",
                                        "This name cannot be used: a character outside Latin-1."}));
        QCOMPARE(EffectiveName(image, Named), "main_loop");
        QVERIFY(image.UserNames.Dirty());
        QCOMPARE(SymbolCell(window, Named), CellNamed("main_loop", true));
        // The other window is asked to draw, and shows the name when it does.
        QTRY_VERIFY(other->ViewBitmap() != otherBefore);
        QCOMPARE(other->ViewBitmap().copy(0, LineY(*other, Named), 72, LineHeight),
                 CellNamed("main_loop"));

        // Cancel and Escape change nothing; Ctrl+N is no N.
        script.Then(InTextDialog([](TFormEnterText& dialog) {
            Type(dialog, QStringLiteral("other"));
            QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
        }));
        QTest::keyClick(form.Client, Qt::Key_N, Qt::ShiftModifier);
        script.Then(InTextDialog([](TFormEnterText& dialog) {
            Type(dialog, QStringLiteral("other"));
            QTest::keyClick(dialog.EditText, Qt::Key_Escape);
        }));
        QTest::keyClick(form.Client, Qt::Key_N);
        QTest::keyClick(form.Client, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(script.Done());
        QCOMPARE(EffectiveName(image, Named), "main_loop");

        // An imported name confirmed as it stands stays imported; an empty one drops the
        // user's name, and the imported one shows again.
        QCOMPARE(image.UserNames.SetName(Named, ""), "");
        image.UserNames.MarkSaved();
        script.Then(InTextDialog(
            [](TFormEnterText& dialog) { QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton); }));
        QTest::keyClick(form.Client, Qt::Key_N);
        QCOMPARE(image.UserNames.Name(Named), nullptr);
        QVERIFY(!image.UserNames.Dirty());
        QCOMPARE(image.UserNames.SetName(Named, "mine"), "");
        script.Then(TypeAndOK(QString()));
        QTest::keyClick(form.Client, Qt::Key_N);
        QVERIFY(script.Done());
        QCOMPARE(image.UserNames.Name(Named), nullptr);
        QCOMPARE(SymbolCell(window, Named), CellNamed("imported", true));
        QVERIFY(script.Unexpected.isEmpty());
        // Keys go on moving the view afterwards.
        QTest::keyClick(form.Client, Qt::Key_Down);
        QCOMPARE(form.View.CurrentAddress, Named + 4);
    }

    // ";" as typed, whatever key of the layout types it, asks for the line's comment;
    // a key that types something else does not, nor one held with Ctrl or Alt.
    void TypedSemicolonAsksForAComment() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        const struct {
            const char* What;
            Qt::Key Key;
            const char* Text;
            Qt::KeyboardModifiers Modifiers;
            bool Asks;
        } keys[] = {
            {"the semicolon key", Qt::Key_Semicolon, ";", Qt::NoModifier, true},
            {"Shift+comma of a German layout", Qt::Key_Comma, ";", Qt::ShiftModifier, true},
            {"the semicolon key typing o umlaut", Qt::Key_Semicolon, "\xF6", Qt::NoModifier, false},
            {"Ctrl+semicolon", Qt::Key_Semicolon, ";", Qt::ControlModifier, false},
            {"Alt+semicolon", Qt::Key_Semicolon, ";", Qt::AltModifier, false},
        };
        for (const auto& key : keys) {
            bool asked = false;
            TModalScript script;
            if (key.Asks)
                script.Then(InTextDialog([&](TFormEnterText& dialog) {
                    asked = dialog.windowTitle() == QStringLiteral("Comment");
                    dialog.reject();
                }));
            TypeKey(form.Client, key.Key, QString::fromLatin1(key.Text), key.Modifiers);
            QCoreApplication::processEvents();
            QVERIFY2(asked == key.Asks && script.Unexpected.isEmpty(), key.What);
        }
        QVERIFY(window.Image->UserNames.Empty());
    }

    // The comment is drawn after the decoded text in grey (a lighter grey on the current
    // line's grey bar); a comment too long to keep is refused.
    void CommentIsDrawnGreyAfterTheDecodedText() {
        TDisWindow window(std::map<std::uint32_t, std::uint32_t>{{ImageLow, AddiuSp}});
        TFormDis& form = *window.Form;
        const int y = CurrentLineTop;
        const auto inkRight = [&](int top) {
            int right = -1;
            for (int yy = top; yy < top + LineHeight; ++yy)
                for (int x = 270; x < 536; ++x) {
                    const TColor c = window.Pixel(x, yy);
                    if (c != clGray && c != clSilver && c != ButtonFaceColor()) right = x;
                }
            return right;
        };
        QCOMPARE(window.Count(clSilver, 270, y, 536, y + LineHeight), 0);
        const int decodedRight = inkRight(y);
        QVERIFY(decodedRight > 270);

        TMessageRecorder messages;
        TModalScript script({InTextDialog([&](TFormEnterText& dialog) {
            dialog.EditText->setText(QString(1025, u'x'));
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
            Type(dialog, QStringLiteral("Sets up the stack"));
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        })});
        TypeKey(form.Client, Qt::Key_Semicolon, QStringLiteral(";"));
        QVERIFY(script.Done());
        QCOMPARE(messages.Messages, std::vector<std::string>{"This comment cannot be used: "
                                                             "comment longer than 1024 "
                                                             "characters."});
        QCOMPARE(CommentAt(*window.Image, ImageLow), "Sets up the stack");
        QVERIFY(window.Image->UserNames.Dirty());

        // On the current line: light grey, and nothing of it before the decoded text ends.
        const auto firstOf = [&](TColor color, int top) {
            for (int x = 270; x < 536; ++x)
                for (int yy = top; yy < top + LineHeight; ++yy)
                    if (window.Pixel(x, yy) == color) return x;
            return -1;
        };
        QVERIFY(window.Count(clSilver, 270, y, 536, y + LineHeight) > 40);
        QVERIFY(firstOf(clSilver, y) > decodedRight);
        QCOMPARE(inkRight(y), decodedRight);

        // One line further on, the commented line is drawn grey on the window's face.
        QTest::keyClick(form.Client, Qt::Key_Down);
        const int above = y - LineHeight;
        QCOMPARE(window.Count(clSilver, 270, above, 536, above + LineHeight), 0);
        QVERIFY(window.Count(clGray, 270, above, 536, above + LineHeight) > 40);
        QVERIFY(firstOf(clGray, above) > decodedRight);
        // The line it stands on now has no comment: nothing grey after its text.
        QCOMPARE(window.Count(clSilver, 270, y, 536, y + LineHeight), 0);

        // The comment dialog shows the comment; emptied, the comment goes.
        QTest::keyClick(form.Client, Qt::Key_Up);
        QString shown;
        script.Then(InTextDialog([&](TFormEnterText& dialog) {
            shown = dialog.EditText->text();
            Type(dialog, QString());
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        }));
        TypeKey(form.Client, Qt::Key_Semicolon, QStringLiteral(";"));
        QCOMPARE(shown, QStringLiteral("Sets up the stack"));
        QVERIFY(CommentAt(*window.Image, ImageLow).empty());
        QCOMPARE(window.Count(clSilver, 270, y, 536, y + LineHeight), 0);
    }

    // The window's listing export ends a commented line with two spaces, "; " and the
    // comment.
    void SaveAssemblyListsTheComments() {
        TDisWindow window(std::map<std::uint32_t, std::uint32_t>{{ImageLow, AddiuSp}});
        TFormDis& form = *window.Form;
        QCOMPARE(window.Image->UserNames.SetComment(ImageLow + 4, "after the stack"), "");
        QCOMPARE(window.Image->UserNames.SetName(ImageLow + 4, "second"), "");
        const std::string listing = (window.Dir.Path() / "game.txt").string();
        TModalScript script({ChooseFile(QString::fromStdString(listing))});
        ChooseFromFileMenu(form, Qt::Key_B);
        QVERIFY(script.Done());
        const std::string text = ReadFile(listing);
        QVERIFY2(text.starts_with("t_addr  :  80000000  ...' ADDIU sp, sp, 0xFFE8\r\n"
                                  "second  :  80000004  .... NOOP  ; after the stack\r\n"),
                 text.substr(0, 200).c_str());
    }

    // Load Symbols: a file dialog listing every format, the import's one message, the
    // names in this window, in another window over the image and in its symbol table.
    void LoadSymbolsFromTheMenu() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        form.FileName = window.FileName;
        TFormSymbolTable* table = OpenSymbolTable(form);
        QVERIFY(table);
        const std::string map =
            window.Dir.Write("game.map", std::string(" Address  Names alphabetically\r\n"
                                                     " 80000010 main\r\n"
                                                     " 80000020 draw\r\n"));
        TMessageRecorder messages;
        QStringList filters;
        QString selected;
        TModalScript script({ChooseFile(QString::fromStdString(map), &filters, &selected)});
        ChooseFromFileMenu(form, Qt::Key_L);
        QVERIFY(script.Done());
        for (const char* format : {"Address lists", "map", "symbol_addrs.txt", "nm output", "ELF",
                                   "MND", "All Files (*)"})
            QVERIFY2(filters.filter(QString::fromLatin1(format)).size() == 1, format);
        QCOMPARE(selected, QStringLiteral("All Files (*)"));
        QCOMPARE(messages.Messages.size(), std::size_t{1});
        QVERIFY2(messages.Messages[0].starts_with("game.map") &&
                     messages.Messages[0].find("2 names") != std::string::npos,
                 messages.Messages[0].c_str());
        QCOMPARE(SymbolCell(window, Named), CellNamed("main"));
        QTRY_VERIFY2(RowTexts(*table).contains(QStringLiteral("main\t80000010\tgame.map:2")),
                     qPrintable(RowTexts(*table).join(u'|')));

        // Cancelled: nothing imported, nothing said. A file of no format: it says so.
        script.Then(CancelFileDialog());
        ChooseFromFileMenu(form, Qt::Key_L);
        const std::string odd = window.Dir.Write("odd.bin", std::string("\x01\x02\x03 nothing"));
        script.Then(ChooseFile(QString::fromStdString(odd)));
        ChooseFromFileMenu(form, Qt::Key_L);
        QVERIFY(script.Done());
        QCOMPARE(messages.Messages.size(), std::size_t{2});
        QVERIFY2(messages.Messages[1].find("nothing imported") != std::string::npos,
                 messages.Messages[1].c_str());
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Save Symbols: asks whether imported names go too only when some show; writes the
    // file the user chose (offering the image's name with .sym); the names are then saved;
    // loaded into a fresh image the file gives the same names and comments.
    void SaveSymbolsAndLoadThemBack() {
        TDisWindow window;
        TFormDis& form = *window.Form;
        form.FileName = window.FileName;
        TAccess& image = *window.Image;
        QCOMPARE(image.UserNames.SetName(Named, "mine"), "");
        QCOMPARE(image.UserNames.SetComment(Named, "a comment; with a semicolon"), "");
        QCOMPARE(image.UserNames.SetComment(ImageLow + 0x20, "unnamed line"), "");
        const QString folder = QString::fromStdString(window.Dir.Path().string());

        // No imported names: no question.
        QString offered;
        TModalScript script({[&](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal))
                offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            ChooseFile(folder + QStringLiteral("/own.sym"))(modal);
        }});
        ChooseFromFileMenu(form, Qt::Key_V);
        QVERIFY(script.Done());
        QCOMPARE(offered, QStringLiteral("game.sym"));
        QVERIFY(!image.UserNames.Dirty());
        const std::string own = ReadFile((window.Dir.Path() / "own.sym").string());
        QVERIFY2(own.find("80000010 mine\r\n") != std::string::npos, own.c_str());

        Import(image, "80000030 imported_fn\n80000010 hidden\n");
        const struct {
            const char* Button;
            const char* File;
            bool Written;
            bool HasImported;
        } answers[] = {{"Cancel", "cancelled.sym", false, false},
                       {"No", "without.sym", true, false},
                       {"Yes", "with.sym", true, true}};
        for (const auto& answer : answers) {
            QCOMPARE(image.UserNames.SetName(Named + 4, answer.File), ""); // dirty again
            QString question;
            script.Then(PressButton(QString::fromLatin1(answer.Button), &question));
            if (answer.Written)
                script.Then(ChooseFile(folder + u'/' + QString::fromLatin1(answer.File)));
            ChooseFromFileMenu(form, Qt::Key_V);
            QVERIFY2(script.Done(), answer.Button);
            QVERIFY(question.contains(QStringLiteral("imported names")));
            const std::string path = (window.Dir.Path() / answer.File).string();
            QCOMPARE(std::filesystem::exists(path), answer.Written);
            QCOMPARE(image.UserNames.Dirty(), !answer.Written);
            if (!answer.Written) continue;
            const std::string text = ReadFile(path);
            QCOMPARE(text.find("80000030 imported_fn") != std::string::npos, answer.HasImported);
            QVERIFY(text.find("hidden") == std::string::npos);
        }
        QVERIFY(script.Unexpected.isEmpty());

        // A failed write goes to the error report; the names stay unsaved.
        {
            TReportRecorder reports;
            const std::filesystem::path gone = window.Dir.Path() / "gone";
            std::filesystem::create_directory(gone);
            QCOMPARE(image.UserNames.SetName(Named + 8, "unsaved"), "");
            script.Then(PressButton(QStringLiteral("No")));
            script.Then([&](QWidget& modal) {
                ChooseFile(QString::fromStdString((gone / "x.sym").string()))(modal);
                std::filesystem::remove_all(gone); // after the choice, before the write
            });
            ChooseFromFileMenu(form, Qt::Key_V);
            QVERIFY(script.Done());
            QCOMPARE(reports.Reports.size(), std::size_t{1});
            QVERIFY(image.UserNames.Dirty());
            QVERIFY(!std::filesystem::exists(gone));
            QCOMPARE(image.UserNames.SetName(Named + 8, ""), "");
        }

        // Back into a fresh image through another window's menu.
        TDisWindow fresh;
        TMessageRecorder messages;
        script.Then(ChooseFile(folder + QStringLiteral("/with.sym")));
        ChooseFromFileMenu(*fresh.Form, Qt::Key_L);
        QVERIFY(script.Done());
        QCOMPARE(fresh.Image->UserNames.AllNames(), image.UserNames.AllNames());
        QCOMPARE(fresh.Image->UserNames.AllComments(), image.UserNames.AllComments());
        QVERIFY(!fresh.Image->UserNames.Dirty());
        QCOMPARE(EffectiveName(*fresh.Image, ImageLow + 0x30), "imported_fn");
        QCOMPARE(SymbolCell(fresh, Named), CellNamed("mine"));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TNamesWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "NamesWindowTest.moc"
