/*
 * A modal dialog for the host, port, start address and size of an emulator connection, each field
 * primed with an offered value. Connect reads all four through live::ReadConnectFields and closes
 * only when they read; AskConnectChoice returns that choice, empty unless Connect accepted it.
 */
#include "windows/live/FormConnect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

constexpr std::string_view FormCaption = "Connect to Emulator";
constexpr QSize FormSize(330, 176);
constexpr int LabelLeft = 16;
constexpr int FieldLeft = 110;
constexpr int FieldWidth = 200;
constexpr int RowHeight = 24;
constexpr int FirstRowTop = 14;
constexpr int RowStep = 30;

// Rows lie 30 pixels apart from 14, so row 2 starts at 14 + 60 = 74; labels sit 4 pixels lower to
// line up with the field text.
int RowTop(int row) {
    return FirstRowTop + RowStep * row;
}

// The size in hex, less the first two characters of HexText8's text, with the words in brackets
// after it.
QString SizeItem(std::uint32_t size, const char* words) {
    return Latin1(HexText8(size).substr(2)) + QStringLiteral(" (") + QLatin1String(words) +
           QStringLiteral(")");
}

// Latin-1, as the field reader takes it; other characters are not kept as typed.
std::string Text(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace

TFormConnect::TFormConnect(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Latin1(FormCaption));
    setFont(WindowFont());
    resize(FormSize);

    MakeLabel(this, {LabelLeft, RowTop(0) + 4, 90, 13}, "Host:");
    EditHost = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    EditHost->setGeometry(FieldLeft, RowTop(0), FieldWidth, RowHeight);

    MakeLabel(this, {LabelLeft, RowTop(1) + 4, 90, 13}, "Port:");
    ComboPort = new QComboBox(this);
    ComboPort->setEditable(true);
    for (const std::uint16_t port : live::OfferedPorts)
        ComboPort->addItem(QString::number(port));
    ComboPort->setGeometry(FieldLeft, RowTop(1), FieldWidth, RowHeight);

    MakeLabel(this, {LabelLeft, RowTop(2) + 4, 90, 13}, "Start (hex):");
    EditStart = new QLineEdit(Latin1(HexText8(LiveDefaultAddress)), this);
    EditStart->setGeometry(FieldLeft, RowTop(2), FieldWidth, RowHeight);

    MakeLabel(this, {LabelLeft, RowTop(3) + 4, 90, 13}, "Size (hex):");
    ComboSize = new QComboBox(this);
    ComboSize->setEditable(true);
    ComboSize->addItem(SizeItem(LiveDefaultSize, "2 MiB"));
    ComboSize->addItem(SizeItem(LiveLargeSize, "8 MiB"));
    ComboSize->setGeometry(FieldLeft, RowTop(3), FieldWidth, RowHeight);

    // The default button: Return in a field presses Connect.
    ButtonConnect = MakeButton(this, {150, 140, 80, 25}, "Connect", TTabStop::Yes);
    ButtonConnect->setDefault(true);
    ButtonCancel = MakeButton(this, {238, 140, 72, 25}, "Cancel", TTabStop::Yes);
    WireSignal(ButtonConnect, &QPushButton::clicked, this, &TFormConnect::ButtonConnectClick);
    WireSignal(ButtonCancel, &QPushButton::clicked, this, &TFormConnect::ButtonCancelClick);

    // Tab runs down the rows, then to Connect and Cancel; the host starts selected so typing
    // replaces it.
    setTabOrder(EditHost, ComboPort);
    setTabOrder(ComboPort, EditStart);
    setTabOrder(EditStart, ComboSize);
    setTabOrder(ComboSize, ButtonConnect);
    setTabOrder(ButtonConnect, ButtonCancel);
    EditHost->setFocus();
    EditHost->selectAll();
}

void TFormConnect::ButtonConnectClick() {
    std::string problem;
    // On a failed read Chosen is left empty and the dialog stays open so the fields can be
    // corrected.
    Chosen = live::ReadConnectFields(Text(EditHost->text()), Text(ComboPort->currentText()),
                                     Text(EditStart->text()), Text(ComboSize->currentText()),
                                     problem);
    if (!Chosen) {
        ShowMessage(problem);
        return;
    }
    done(QDialog::Accepted);
}

void TFormConnect::ButtonCancelClick() {
    Chosen.reset();
    done(QDialog::Rejected);
}

std::optional<live::TConnectChoice> AskConnectChoice(QWidget* owner) {
    TFormConnect dialog(owner);
    // The exec result is not used: Chosen alone tells what Connect accepted.
    dialog.exec();
    return dialog.Chosen;
}

} // namespace kelpo
