#pragma once
// The enter-address dialog: asks for an address of up to eight hexadecimal digits, or a
// name from the image's names. The dialog only collects the text and whether the user
// accepted it; EnterAddress reads it and checks it against the image's range.

#include <QDialog>
#include <cstdint>

class QFocusEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelpo {

class TAccess;

class TFormEnterAddress : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnterAddress(QWidget* owner);

    // True once the dialog was closed with OK.
    bool Accepted = false;

    QLabel* Label1;
    QLineEdit* EditAddress;
    QPushButton* ButtonOK;
    QPushButton* ButtonCAncel;

    void ButtonOKClick();
    void ButtonCAncelClick();
    void EditAddressEnter(QFocusEvent& event);

protected:
    // Esc and the frame's close box end the dialog as Cancel does.
    void reject() override;
};

// What became of an address asked for.
struct TAddressEntry {
    enum TResult { Cancelled, OutOfRange, Entered };
    TResult Result = Cancelled;
    std::uint32_t Address = 0;
};

// Shows the dialog, modal over the owner, with the current address in it. The text is an
// address or a name as ReadAddressText says. An accepted address that the image's range
// test puts outside (OutOfRange, as the views draw), or a name the image does not know, is
// refused with "Out Of Range." shown to the user. With withFound, the names the structure
// analysis found are known too.
TAddressEntry EnterAddress(QWidget* owner, std::uint32_t current, const TAccess& image,
                           bool withFound = false);

} // namespace kelpo
