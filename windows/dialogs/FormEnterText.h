#pragma once
// A one-line text dialog: a prompt, an edit box, OK and Cancel. The disassembly window
// asks with it for a line's name and comment. A text the request's check refuses is not
// taken: the user is told why and the dialog stays open with the text, to be mended.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelpo {

struct TTextRequest {
    std::string Caption;
    std::string Prompt;
    // The text the edit box starts with, all of it selected.
    std::string Text;
    // Says what was refused, before the reason: "This name cannot be used".
    std::string Refusal;
    // Why a text cannot be taken, or "" when it can.
    std::function<std::string(const std::string&)> Problem;
};

class TFormEnterText : public QDialog {
    Q_OBJECT
public:
    TFormEnterText(QWidget* owner, TTextRequest request);

    QLabel* Label1;
    QLineEdit* EditText;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // The text taken by OK, Latin-1 as all of the program's texts; none until then.
    std::optional<std::string> Entered;

    void ButtonOKClick();
    void ButtonCancelClick();

private:
    TTextRequest Request;
};

// Shows the dialog modally over the owner; the text taken, or none when cancelled.
std::optional<std::string> EnterText(QWidget* owner, TTextRequest request);

} // namespace kelpo
