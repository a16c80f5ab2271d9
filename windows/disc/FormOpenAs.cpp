/*
 * The Open As dialog starts with Raw checked and the address field filled with base as eight
 * hexadecimal digits, all selected so typing replaces it. Any edit of the field checks Raw again.
 * OK stores the choice in Chosen and closes, but an address that cannot be read keeps the dialog
 * open. AskOpenAs runs the dialog modally and returns Chosen, which is set only by an OK that
 * succeeded.
 */
#include "windows/disc/FormOpenAs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/navigation/AddressEntry.h"
#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

constexpr QSize FormSize(392, 152);

} // namespace

TFormOpenAs::TFormOpenAs(QWidget* owner, const std::string& name, std::uint32_t base)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("Open As"));
    setFont(WindowFont());
    resize(FormSize);
    Label1 = MakeLabel(this, {16, 12, 360, 13}, "Open " + name + " as:");
    RadioRaw = new QRadioButton(QStringLiteral("&Raw bytes at address:"), this);
    RadioRaw->setGeometry(16, 36, 170, 20);
    RadioRaw->setChecked(true);
    // For example, a base of 0x80010000 shows as "80010000".
    EditAddress = new QLineEdit(Latin1(std::string(THexDigits(base, 8).View())), this);
    EditAddress->setGeometry(190, 34, 120, 24);
    EditAddress->selectAll();
    RadioRam = new QRadioButton(QStringLiteral("R&AM dump (2 or 8 MiB, at 80000000)"), this);
    RadioRam->setGeometry(16, 68, 340, 20);
    ButtonOK = MakeButton(this, {232, 112, 65, 25}, "OK", TTabStop::Yes);
    ButtonOK->setDefault(true);
    ButtonCancel = MakeButton(this, {312, 112, 65, 25}, "Cancel", TTabStop::Yes);
    WireSignal(ButtonOK, &QPushButton::clicked, this, &TFormOpenAs::ButtonOKClick);
    WireSignal(ButtonCancel, &QPushButton::clicked, this, &TFormOpenAs::ButtonCancelClick);
    // textEdited fires only on the user's edits, not on setText, so filling the field here leaves
    // the radio buttons as set.
    WireSignal(EditAddress, &QLineEdit::textEdited, this, &TFormOpenAs::EditAddressEdited);
    EditAddress->setFocus();
}

void TFormOpenAs::ButtonOKClick() {
    if (RadioRam->isChecked()) {
        // A RAM dump's base is 0 here, and whatever the field holds is ignored.
        Chosen = TOpenAs{TImageKind::Ram, 0};
        done(QDialog::Accepted);
        return;
    }
    const std::optional<std::uint32_t> address =
        ReadHexAddress(EditAddress->text().toLatin1().toStdString());
    // The dialog stays open and focus returns to the field, so the address can be mended.
    if (!address) {
        ShowMessage("The address must be up to eight hexadecimal digits, with or without 0x.");
        EditAddress->setFocus();
        return;
    }
    Chosen = TOpenAs{TImageKind::Raw, *address};
    done(QDialog::Accepted);
}

void TFormOpenAs::ButtonCancelClick() {
    // Emptied, so that AskOpenAs returns none after Cancel.
    Chosen.reset();
    done(QDialog::Rejected);
}

void TFormOpenAs::EditAddressEdited() {
    // Typing an address means raw bytes there.
    RadioRaw->setChecked(true);
}

std::optional<TOpenAs> AskOpenAs(QWidget* owner, const std::string& name, std::uint32_t base) {
    TFormOpenAs dialog(owner, name, base);
    dialog.exec();
    // exec's result is not looked at; Chosen alone says what was picked.
    return dialog.Chosen;
}

} // namespace kelpo
