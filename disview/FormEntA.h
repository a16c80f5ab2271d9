#pragma once
// The enter-address dialog: asks for an address of eight hexadecimal digits. It only
// collects the text and whether the user accepted it; the caller converts and checks it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelpo {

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

protected:
    // Esc and the frame's close box end the dialog as Cancel does.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kelpo
