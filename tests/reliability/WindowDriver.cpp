/*
 * Test helpers that drive and inspect the disassembly and hex editor windows through Qt Test. A
 * TModalAnswerer polls for the active modal widget and answers it with a queued one-shot answer,
 * then a standing fallback, or else cancels, rejects or closes it. Small key and mouse helpers
 * fill in or dismiss the enter-address dialog. The two Check functions read a window's image,
 * cursor, layout and labels and return its broken invariants joined by "; ", so an empty string
 * means every checked rule held.
 */
#include "WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "gui/PaintSurface.h"
#include "image/kinds/Access.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"

namespace kelpo::testing {

using namespace kelpo::disview;

// Counts the entries of /proc/self/fd whose link target is an absolute path; with TFolders::Left,
// directories are left out as well.
int OpenDescriptors(TFolders folders) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        // A descriptor can close between listing and reading its link; the error code then makes
        // the loop skip it.
        const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
        // Pipes, sockets and anonymous handles ("pipe:[...]", "anon_inode:inotify") are not
        // files; the toolkit opens them from its own threads whenever it likes.
        if (gone || !target.starts_with('/')) continue;
        // If is_directory fails, it reports false, so the descriptor is still counted.
        if (folders == TFolders::Left && std::filesystem::is_directory(target, gone)) continue;
        ++count;
    }
    return count;
}

// The 1 ms timer keeps firing inside the nested event loop a modal dialog runs, so a dialog opened
// by the code under test gets answered while its exec() is still waiting.
TModalAnswerer::TModalAnswerer() {
    Timer.setInterval(1);
    connect(&Timer, &QTimer::timeout, this, [this] { Answer(); });
    Timer.start();
}

TModalAnswerer::~TModalAnswerer() = default;

// Only one answer is kept; queuing again replaces a pending one that no dialog has used yet.
void TModalAnswerer::Queue(TEnterAddressAnswer answer) {
    EnterAddress = std::move(answer);
}

void TModalAnswerer::QueueDialog(TDialogAnswer answer) {
    Dialog = std::move(answer);
}

void TModalAnswerer::Answer() {
    // An answer may open a nested loop (a message box); the timer must not answer twice.
    if (Answering) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    Answering = true;
    // Answered counts every modal handled, including the ones that are only closed.
    ++Answered;
    if (auto* enter = qobject_cast<TFormEnterAddress*>(modal)) {
        // Exchanging clears the queued answer so it serves exactly one dialog, while Fallback
        // stays for later dialogs.
        TEnterAddressAnswer answer = std::exchange(EnterAddress, nullptr);
        if (!answer) answer = Fallback;
        if (answer)
            answer(*enter);
        else
            PressCancel(*enter);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        TDialogAnswer answer = std::exchange(Dialog, nullptr);
        if (!answer) answer = DialogFallback;
        if (answer)
            answer(*dialog);
        else
            dialog->reject();
    } else {
        // A modal widget that is not a dialog is simply closed.
        modal->close();
    }
    Answering = false;
}

void TypeAndAccept(TFormEnterAddress& dialog, const std::string& text) {
    // Selecting everything first makes the typed text replace the field's contents instead of
    // adding to them.
    dialog.EditAddress->selectAll();
    QTest::keyClicks(dialog.EditAddress, QString::fromLatin1(text));
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
}

void PressCancel(TFormEnterAddress& dialog) {
    QTest::mouseClick(dialog.ButtonCAncel, Qt::LeftButton);
}

void PressEscape(TFormEnterAddress& dialog) {
    QTest::keyClick(dialog.EditAddress, Qt::Key_Escape);
}

std::int64_t Signed(std::uint32_t a, std::uint32_t b) {
    return SignedDifference(a, b);
}

// Accepts an address no farther above high than zero and not below low by signed distance. For
// example, with Signed(high, low) at 2 and aboveHigh at -3, an address below low still passes.
bool DisClamped(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    const std::int64_t aboveHigh = Signed(address, high);
    if (aboveHigh > 0) return false;
    if (Signed(address, low) >= 0) return true;
    // Below LowAddress only where one step of 4 back from above HighAddress overshoots it:
    // an image narrower than 4 bytes, or one whose range wraps.
    return Signed(high, low) < 4 && aboveHigh > -4;
}

std::string Hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

namespace {

// Collects the broken invariants of one window into one line.
class TFindings {
public:
    void Expect(bool holds, const std::string& what) {
        // Checking tellp puts the separator only between findings, never before the first one.
        if (!holds) Text << (Text.tellp() > 0 ? "; " : "") << what;
    }
    std::string Str() const { return Text.str(); }

private:
    std::ostringstream Text;
};

} // namespace

std::string CheckDisassemblyWindow(TFormDis& form, const TAccess* image) {
    TFindings found;
    found.Expect(form.Image.get() == image, "the window's image was replaced");
    // Without an image there is nothing further to check against.
    if (!form.Image) return found.Str();
    const TAccess& shown = *form.Image;
    const std::uint32_t low = shown.LowAddress;
    const std::uint32_t high = shown.HighAddress;
    const std::uint32_t current = form.View.CurrentAddress;
    const bool inUnsignedRange = low <= current && current <= high;
    found.Expect(DisClamped(current, low, high) || inUnsignedRange || current == low,
                 "CurrentAddress " + Hex8(current) + " outside " + Hex8(low) + ".." + Hex8(high));
    // The loop below also caps the count at 501, so a bad count never reads past that many hot
    // spots, and a negative count reads none.
    found.Expect(form.View.HotSpotCount >= 0 && form.View.HotSpotCount <= 501,
                 "HotSpotCount " + std::to_string(form.View.HotSpotCount));

    // The view area follows the client area: 56 pixels of buttons above it.
    const int viewHeight = std::max(0, form.Client->height() - 56);
    found.Expect(form.Shape1->height() == viewHeight,
                 "view area height " + std::to_string(form.Shape1->height()) + " for client " +
                     std::to_string(form.Client->height()));
    // Lines are 15 pixels tall plus one partial line: a client 356 high leaves a view 300 high and
    // 21 lines. An empty view is skipped.
    if (viewHeight > 0)
        found.Expect(form.View.LineCount == viewHeight / 15 + 1,
                     "LineCount " + std::to_string(form.View.LineCount) + " for view height " +
                         std::to_string(viewHeight));
    for (std::int32_t i = 0; i < std::min(form.View.HotSpotCount, 501); ++i) {
        const THotSpot& spot = form.View.HotSpots[static_cast<std::size_t>(i)];
        found.Expect(!shown.OutOfRange(spot.LineAddress),
                     "a link on line " + Hex8(spot.LineAddress) + " outside the image");
        // Each link box must start on a line boundary, a multiple of 15 pixels.
        found.Expect(spot.Bounds.Top % 15 == 0 && spot.Bounds.Left <= spot.Bounds.Right,
                     "a link box off its line");
    }
    found.Expect(form.LabelCurrent->text().toStdString() == Hex8(current),
                 "LabelCurrent " + form.LabelCurrent->text().toStdString());
    // The offset label shows the address modulo 4, e.g. 00001006 shows 2.
    found.Expect(form.LabelAlignmentOffset->text() == QString::number(current % 4),
                 "LabelAlignmentOffset " + form.LabelAlignmentOffset->text().toStdString());
    return found.Str();
}

std::string CheckHexWindow(TFormHexEdit& form, const TAccess* image) {
    TFindings found;
    found.Expect(form.Image.get() == image, "the window's image was replaced");
    if (!form.Image) return found.Str();
    const TAccess& shown = *form.Image;
    const std::uint32_t low = shown.LowAddress;
    const std::uint32_t high = shown.HighAddress;
    const std::uint32_t current = form.Cursor.CurrentAddress;
    const std::uint32_t top = form.Cursor.TopAddress;
    // The plain bounds test only makes sense when the range does not wrap.
    if (low <= high)
        found.Expect(low <= current && current <= high, "CurrentAddress " + Hex8(current) +
                                                            " outside " + Hex8(low) + ".." +
                                                            Hex8(high));
    // The cursor stands where the image's own range test holds it, also over a range that
    // wraps; the test always holds some address.
    found.Expect(!shown.OutOfRange(current), "CurrentAddress " + Hex8(current) +
                                                 " outside the image's range test for " +
                                                 Hex8(low) + ".." + Hex8(high));
    const std::int64_t fromTop = Signed(current, top);
    // The view shows 384 bytes from TopAddress, which is 24 rows of 16, and the cursor must be
    // inside them.
    found.Expect(fromTop >= 0 && fromTop < 384,
                 "CurrentAddress " + Hex8(current) + " not in the view from " + Hex8(top));
    // The subtraction is unsigned and wraps modulo 2^32, so rows stay aligned to low even when top
    // lies below it.
    found.Expect((top - low) % 16 == 0,
                 "TopAddress " + Hex8(top) + " off the rows of " + Hex8(low));
    found.Expect(form.LabelCurrent->text().toStdString() == Hex8(current),
                 "LabelCurrent " + form.LabelCurrent->text().toStdString());
    // A read failure may only be shown when the image itself reports Failed.
    found.Expect(!form.ReadFailed || shown.Failed, "ReadFailed without a failed image");
    return found.Str();
}

} // namespace kelpo::testing
