#pragma once
// The question a disc file that is no PS-X EXE brings up on Open: raw bytes at an address
// the user types (hexadecimal, with or without 0x), or a RAM dump. An address that cannot
// be read is told and the dialog stays open with it, to be mended.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/loading/ImageKind.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelpo {

struct TOpenAs {
    TImageKind Kind = TImageKind::Raw;
    std::uint32_t Base = 0;
};

class TFormOpenAs : public QDialog {
    Q_OBJECT
public:
    // Asks how to open the file named; the address field starts with base.
    TFormOpenAs(QWidget* owner, const std::string& name, std::uint32_t base);

    QLabel* Label1;
    QRadioButton* RadioRaw;
    QLineEdit* EditAddress;
    QRadioButton* RadioRam;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // Set by OK.
    std::optional<TOpenAs> Chosen;

    void ButtonOKClick();
    void ButtonCancelClick();
    void EditAddressEdited();
};

// Shows the dialog modally; the choice, or none when cancelled.
std::optional<TOpenAs> AskOpenAs(QWidget* owner, const std::string& name, std::uint32_t base);

} // namespace kelpo
