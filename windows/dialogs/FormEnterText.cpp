/*
 * Collects one line of text modally: EnterText builds the dialog from a TTextRequest, runs it and
 * returns Entered. The box starts with the request's text, all selected. OK turns that text into
 * Latin-1 bytes and asks the request's Problem check. On any problem it shows Refusal and the
 * reason, and keeps the dialog open with the text. Entered is set only when OK takes a text, so a
 * dialog closed any other way leaves it none.
 */
#include "windows/dialogs/FormEnterText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

// Wide enough for a comment of a line or two of words; longer texts scroll in the box.
constexpr QSize FormSize(392, 112);

// Every text the program keeps is Latin-1, one byte a character, as its windows draw
// them and its files hold them.
std::optional<std::string> Latin1Text(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // A character above 0xFF has no one-byte form, so the whole text is refused rather than
        // cut short; "a€b" gives none.
        if (c.unicode() > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<char>(c.unicode()));
    }
    return bytes;
}

} // namespace

TFormEnterText::TFormEnterText(QWidget* owner, TTextRequest request)
    : QDialog(owner), Request(std::move(request)) {
    setWindowTitle(Latin1(Request.Caption));
    setFont(WindowFont());
    resize(FormSize);

    Label1 = MakeLabel(this, {16, 12, 360, 13}, Request.Prompt);
    EditText = new QLineEdit(Latin1(Request.Text), this);
    EditText->setGeometry(16, 32, 360, 24);
    EditText->selectAll();

    ButtonOK = MakeButton(this, {232, 72, 65, 25}, "OK", TTabStop::Yes);
    ButtonOK->setDefault(true);
    ButtonCancel = MakeButton(this, {312, 72, 65, 25}, "Cancel", TTabStop::Yes);
    WireSignal(ButtonOK, &QPushButton::clicked, this, &TFormEnterText::ButtonOKClick);
    WireSignal(ButtonCancel, &QPushButton::clicked, this, &TFormEnterText::ButtonCancelClick);

    setTabOrder(EditText, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    EditText->setFocus();
}

void TFormEnterText::ButtonOKClick() {
    const std::optional<std::string> text = Latin1Text(EditText->text());
    // The Latin-1 test comes first, so Problem only ever sees a text that converted; a request
    // with no Problem function takes every such text.
    const std::string problem = !text             ? "a character outside Latin-1"
                                : Request.Problem ? Request.Problem(*text)
                                                  : std::string();
    if (!problem.empty()) {
        ShowMessage(Request.Refusal + ": " + problem + ".");
        EditText->setFocus();
        return;
    }
    Entered = *text;
    done(QDialog::Accepted);
}

void TFormEnterText::ButtonCancelClick() {
    Entered.reset();
    done(QDialog::Rejected);
}

// The dialog lives on the stack, so Entered is read after exec returns and before the dialog is
// destroyed.
std::optional<std::string> EnterText(QWidget* owner, TTextRequest request) {
    TFormEnterText dialog(owner, std::move(request));
    dialog.exec();
    return dialog.Entered;
}

} // namespace kelpo
