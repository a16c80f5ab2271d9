#pragma once
// What the reliability tests share: recorders for the beep and the default error report,
// the count of the process's open descriptors, an answerer for modal widgets that runs
// inside their own loops, and the invariants of the disassembly and hex editor windows.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace kelpo {
class TFormDis;
class TFormEnterAddress;
class TFormHexEdit;
class TAccess;
} // namespace kelpo

#include "support/GuiRecorders.h"

namespace kelpo::testing {

// Descriptors of the process open on files, folders, FIFOs and devices: a load or an
// export that leaves one open shows here. A file dialog's model reads folders from a thread
// of its own whenever it likes, also just after the dialog has closed: where one was shown,
// folders are left out of the count.
enum class TFolders { Counted, Left };
int OpenDescriptors(TFolders folders = TFolders::Counted);

// Answers every modal widget that comes up while it lives, from a timer that also runs
// inside the widget's own loop. The answer given is the one queued with Queue, or, when
// none is queued, the one Fallback picks; a modal widget it does not know is rejected.
class TModalAnswerer : public QObject {
    Q_OBJECT
public:
    using TEnterAddressAnswer = std::function<void(TFormEnterAddress&)>;
    using TDialogAnswer = std::function<void(QDialog&)>;

    TModalAnswerer();
    ~TModalAnswerer() override;

    void Queue(TEnterAddressAnswer answer);
    void QueueDialog(TDialogAnswer answer);
    // Whether a queued answer is still waiting for its widget.
    bool Waiting() const { return static_cast<bool>(EnterAddress) || static_cast<bool>(Dialog); }

    TEnterAddressAnswer Fallback;
    // For other dialogs (a question) when no answer is queued; without one they are rejected.
    TDialogAnswer DialogFallback;
    int Answered = 0;

private:
    void Answer();

    QTimer Timer;
    TEnterAddressAnswer EnterAddress;
    TDialogAnswer Dialog;
    bool Answering = false;
};

// The enter-address answers: a text typed and OK pressed, Cancel pressed, Escape typed.
void TypeAndAccept(TFormEnterAddress& dialog, const std::string& text);
void PressCancel(TFormEnterAddress& dialog);
void PressEscape(TFormEnterAddress& dialog);

// Address difference a - b read as a signed 32-bit number.
std::int64_t Signed(std::uint32_t a, std::uint32_t b);

// Where the disassembly window's clamp may leave CurrentAddress: within the image by the
// signed differences, or, for an image narrower than 4 bytes (or wrapped), less than 4
// below HighAddress.
bool DisClamped(std::uint32_t address, std::uint32_t low, std::uint32_t high);

// The invariants of a disassembly window after a step; empty when they hold. A window
// whose current address came from the dialog or from showing stands unclamped.
std::string CheckDisassemblyWindow(TFormDis& form, const TAccess* image);

// The invariants of a hex editor window after its drawing; empty when they hold.
std::string CheckHexWindow(TFormHexEdit& form, const TAccess* image);

std::string Hex8(std::uint32_t value);

} // namespace kelpo::testing
