#pragma once
// File -> Connect to Emulator...: the host and port of the emulator's GDB stub (the common
// ports offered) and the memory range to show (the console's 2 MiB from 80000000 unless
// changed; 8 MiB offered). Fields that cannot be used are told and the dialog stays open.
// Kelpo only connects out: nothing here listens.

#include <QDialog>
#include <optional>

#include "windows/live/model/ConnectFields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelpo {

class TFormConnect : public QDialog {
    Q_OBJECT
public:
    explicit TFormConnect(QWidget* owner);

    QLineEdit* EditHost;
    QComboBox* ComboPort;
    QLineEdit* EditStart;
    QComboBox* ComboSize;
    QPushButton* ButtonConnect;
    QPushButton* ButtonCancel;

    // Taken by Connect; none until then.
    std::optional<live::TConnectChoice> Chosen;

    void ButtonConnectClick();
    void ButtonCancelClick();
};

// Shows the dialog modally; the choice, or none when cancelled.
std::optional<live::TConnectChoice> AskConnectChoice(QWidget* owner);

} // namespace kelpo
