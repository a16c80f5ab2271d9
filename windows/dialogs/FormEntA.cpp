#include "windows/dialogs/FormEntA.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "analysis/navigation/AddressEntry.h"
#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "image/kinds/Access.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(334, 200, 240, 110);

const char* const OutOfRangeMessage = "Out Of Range.";

// The edit box as designed, for eight digits, and the characters of a name it shows.
constexpr int DesignedEditWidth = 73;
constexpr int ShownNameLength = 24;
// The frame and margins of an edit box around its text.
constexpr int EditFrameWidth = 10;

} // namespace

TFormEnterAddress::TFormEnterAddress(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Enter Address"));
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));

    Label1 = MakeLabel(this, {16, 16, 120, 13}, "Enter an address to view:");

    EditAddress = new QLineEdit(QStringLiteral("00000000"), this);
    EditAddress->setMaxLength(MaxAddressTextLength);
    EditAddress->setFont(MakeFontPixels("Courier New", 13, fsBold));
    // Wide enough for a name of ShownNameLength characters, now that names are typed here
    // too; the dialog and its buttons make room for it.
    const int editWidth =
        std::max(DesignedEditWidth,
                 EditAddress->fontMetrics().horizontalAdvance(QString(ShownNameLength, u'W')) +
                     EditFrameWidth);
    const int growth = editWidth - DesignedEditWidth;
    EditAddress->setGeometry(144, 8, editWidth, 24);
    resize(width() + growth, height());
    SetEditTextColor(EditAddress, WindowTextColor());
    WireEvent(EditAddress, QEvent::FocusIn, this, &TFormEnterAddress::EditAddressEnter);

    ButtonOK = MakeButton(this, {88 + growth, 48, 57, 25}, "OK", TTabStop::Yes);
    ButtonOK->setDefault(true);
    WireSignal(ButtonOK, &QPushButton::clicked, this, &TFormEnterAddress::ButtonOKClick);

    ButtonCAncel = MakeButton(this, {160 + growth, 48, 57, 25}, "Cancel", TTabStop::Yes);
    WireSignal(ButtonCAncel, &QPushButton::clicked, this, &TFormEnterAddress::ButtonCAncelClick);

    // Once every control stands at its designed place, so the edit box moves with it.
    FitCaptionInRow(Label1);
    PlaceOverOwner(*this);

    setTabOrder(EditAddress, ButtonOK);
    setTabOrder(ButtonOK, ButtonCAncel);
    EditAddress->setFocus();
}

void TFormEnterAddress::ButtonOKClick() {
    Accepted = true;
    done(QDialog::Accepted);
}

void TFormEnterAddress::ButtonCAncelClick() {
    Accepted = false;
    done(QDialog::Rejected);
}

void TFormEnterAddress::reject() {
    ButtonCAncelClick();
}

void TFormEnterAddress::EditAddressEnter(QFocusEvent& /*event*/) {
    // The whole text is selected whenever the edit box takes the focus, so typing
    // replaces it; queued, so the focus change's own cursor placement comes first.
    QMetaObject::invokeMethod(EditAddress, &QLineEdit::selectAll, Qt::QueuedConnection);
}

TAddressEntry EnterAddress(QWidget* owner, std::uint32_t current, const TAccess& image,
                           bool withFound) {
    TFormEnterAddress dialog(owner);
    dialog.EditAddress->setText(Latin1(HexText8(current)));
    dialog.exec();
    if (!dialog.Accepted) return {};
    // A name that is not known has no address, and is out of range as one outside is.
    const std::optional<std::uint32_t> address =
        AddressOfText(image, dialog.EditAddress->text().toLatin1().toStdString(), withFound);
    if (!address || image.OutOfRange(*address)) {
        ShowMessage(OutOfRangeMessage);
        return {TAddressEntry::OutOfRange, address.value_or(0)};
    }
    return {TAddressEntry::Entered, *address};
}

} // namespace kelpo
