// Random use of real windows: the main window loads one image after another, each gets a
// disassembly window and a hex editor window, and thousands of random keys, clicks,
// drags, scroll actions, resizes, re-reads and address entries go to the windows of the
// current and the previous image. After every step the windows' invariants must hold.
// Seeded: KELPO_SEED replays a run, KELPO_STEPS changes its length.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>

#include "WindowDriver.h"
#include "analysis/navigation/AddressEntry.h"
#include "app/Frontend.h"
#include "base/hextext/HexText.h"
#include "gui/Application.h"
#include "image/kinds/AcFilePSE.h"
#include "support/ScrollBarPeek.h"
#include "support/TempFiles.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormSymTab.h"
#include "windows/hexedit/FormHEd.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only under AddressSanitizer with its interface header present; it turns on the death
// callback that prints the replay line when the sanitizer ends the process.
#define KELPO_DEATH_CALLBACK 1
#endif

using namespace kelpo;
using namespace kelpo::testing;
using namespace kelpo::disview;

namespace {

// Used when KELPO_SEED is unset or empty; one seed always yields the same images and the same
// sequence of steps.
constexpr std::uint64_t DefaultSeed = 20261213;
constexpr int DefaultSteps = 5000;

// Parses KELPO_SEED with base 0, so "42", "0x2A" and "052" all give 42. An unset or empty variable
// falls back to DefaultSeed, and text that is no number parses as 0, which is itself a usable
// seed.
std::uint64_t SeedFromEnvironment() {
    const char* text = std::getenv("KELPO_SEED");
    return text && *text ? std::strtoull(text, nullptr, 0) : DefaultSeed;
}

// atoi turns text that is no number into 0, and max lifts that and any negative count to 1, so a
// run always has at least one step. An unset or empty variable gives DefaultSteps.
int StepsFromEnvironment() {
    const char* text = std::getenv("KELPO_STEPS");
    return text && *text ? std::max(1, std::atoi(text)) : DefaultSteps;
}

// Where a sanitizer report or a failure should say the run stands, so it can be replayed.
std::uint64_t RunSeed = 0;
// -1 until the first random step, so a report during the first load reads "step -1". After that it
// holds the last step begun, so a later load reports the step before it.
int RunStep = -1;
// The last text passed to Note or set by LoadAndOpen, printed by PrintReplay.
std::string RunAction;

// The offscreen platform says this on every resize of a window with size limits.
QtMessageHandler PreviousMessageHandler = nullptr;
// Drops only this exact message and hands everything else to the handler installed before it, so
// other warnings still show. PreviousMessageHandler must be set before this handler is installed;
// the test slot does that by keeping qInstallMessageHandler's return value.
void QuietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    PreviousMessageHandler(type, context, text);
}

// Called both on an ordinary failure and from the sanitizer's death callback, so it reads only the
// three globals and writes straight to stderr.
void PrintReplay() {
    std::fprintf(stderr, "random use: KELPO_SEED=%llu, step %d, %s\n",
                 static_cast<unsigned long long>(RunSeed), RunStep, RunAction.c_str());
}

// Builds a MIPS jal word: opcode 3 in the top six bits and the target's word index in the low 26.
// For 0x80010010, shifting right by 2 gives 0x20004004, masking gives 0x00004004, and the result
// is 0x0C004004; the target's top four and low two bits are dropped.
std::uint32_t Jal(std::uint32_t target) {
    return 0x0C000000u | ((target >> 2) & 0x03FFFFFFu);
}

// Stores little-endian, lowest byte first, so 0x0C004004 at 0 gives 04 40 00 0C. Bytes that would
// fall past the end are skipped, so a word at the tail of a short buffer is cut off and the buffer
// never grows.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
        bytes[at + k] = static_cast<std::uint8_t>(word >> (8 * k));
}

// Random words, the first linkWords of them jumps and branches, so that a tall view over
// the start of the image holds more links than the window's table.
std::vector<std::uint8_t> Words(std::mt19937& rng, std::size_t size, std::uint32_t base,
                                std::uint32_t span, std::size_t linkWords) {
    // Every byte starts random; only the first linkWords words are overwritten afterwards.
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(rng());
    // Words 0, 3, 6 and so on are jal, the rest branches. The bound 4 * i < size keeps the loop
    // inside the buffer even when linkWords asks for more words than it holds.
    for (std::size_t i = 0; i < linkWords && 4 * i < size; ++i) {
        // Jump targets run from base to base + span + 63, so some of them point past the range the
        // words were made for.
        const std::uint32_t word = i % 3 == 0
                                       ? Jal(base + static_cast<std::uint32_t>(rng() % (span + 64)))
                                       : 0x10000000u | (rng() & 0xFFFFu); // BEQ $0,$0 either way
        PutWord(bytes, 4 * i, word);
    }
    return bytes;
}

// One file the run writes and loads, together with what its load must show.
struct TImageFile {
    std::string Name;
    // Chooses which load button LoadAndOpen clicks, the PS-X EXE one or the binary one.
    bool PsxExe;
    // The exact bytes written to the temporary folder.
    std::vector<std::uint8_t> Bytes;
    // The load is refused (too large a file, a header's text beyond 8 MiB): the image keeps
    // its default range and fails, telling this.
    bool TooLarge = false;
    std::string Refusal = std::string();
    // The start of the image is dense with links.
    bool DenseLinks = false;
};

// Builds a fixed list of files in a fixed order, drawing from one generator in that order, so one
// seed always makes the same bytes. The files cover empty, one-byte and three-byte files, the
// largest file expected to load and one byte more, and EXE headers whose ranges start at zero,
// wrap, cross the top of the address space or hold more than 2^31 addresses.
std::vector<TImageFile> MakeImages(std::uint64_t seed) {
    // mt19937 takes only the low 32 bits, while Rng takes all 64. Seeds that differ only above bit
    // 31 therefore make the same images but take different steps.
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    constexpr std::uint32_t Exe = 0x80010000;
    std::vector<TImageFile> images;
    images.push_back({"empty.bin", false, {}});
    images.push_back({"exe8001.exe", true,
                      MakePsxExe(Exe, 0x10000, Words(rng, 0x10000, Exe, 0x10000, 2400), Exe)});
    // exe8001.exe, whose first 2400 words are links over its own range.
    images[1].DenseLinks = true;
    images.push_back({"one.bin", false, {0x0C}});
    images.push_back({"empty.exe", true, MakePsxExe(Exe, 0, {}, Exe)});
    images.push_back({"three.bin", false, {0x03, 0x00, 0x00}});
    // The largest size the test expects to load; its first 2400 words are links over an address
    // range as long as the file.
    images.push_back({"big.bin", false, Words(rng, MaxFileSize, 0, MaxFileSize, 2400)});
    images.back().DenseLinks = true;
    images.push_back({"one.exe", true, MakePsxExe(Exe, 1, {0x42}, Exe)});
    // One byte over MaxFileSize, filled with one constant byte; the load must refuse it with
    // exactly this text.
    images.push_back({"toolarge.bin", false, std::vector<std::uint8_t>(MaxFileSize + 1, 0x24)});
    images.back().TooLarge = true;
    images.back().Refusal = "File Too Large.";
    images.push_back({"three.exe", true, MakePsxExe(Exe, 3, {0x08, 0x00, 0x00}, Exe)});
    // The header's size runs past the file and past the image's data area.
    images.push_back(
        {"big.exe", true,
         MakePsxExe(Exe, MaxFileSize, Words(rng, MaxFileSize - 2048, Exe, MaxFileSize, 64), Exe)});
    images.push_back(
        {"past.exe", true, MakePsxExe(Exe, 0x00400000, Words(rng, 0x1000, Exe, 0x4000, 64), Exe)});
    images.push_back({"zero.exe", true, MakePsxExe(0, 0x400, Words(rng, 0x400, 0, 0x400, 64))});
    // HighAddress wraps below LowAddress.
    images.push_back(
        {"wraps.exe", true, MakePsxExe(Exe, 0xFFFFFFF0, Words(rng, 0x100, Exe, 0x100, 16), Exe)});
    // The range runs through FFFFFFFF to 100.
    images.push_back(
        {"top.exe", true, MakePsxExe(0xFFFFFF00, 0x200, Words(rng, 0x200, 0xFFFFFF00, 0x200, 16))});
    // A range of more than 2^31 addresses, where signed differences turn round.
    images.push_back(
        {"half.exe", true, MakePsxExe(0, 0x90000000, Words(rng, 0x200, 0, 0x200, 16))});
    // Headers the seed makes up: any load address, odd ones included, and a size from a
    // few bytes to one that wraps.
    for (const char* name : {"any1.exe", "any2.exe"}) {
        // Any 32-bit load address, aligned or not.
        const std::uint32_t low = rng();
        static constexpr std::uint32_t Spans[] = {2, 5, 0x333, 0x1FFFF, 0x7FFFFFFF, 0xFFFFFFFF};
        // Picks a span and then takes one off it half the time. So 2 becomes 1 or 2, and
        // 0xFFFFFFFF becomes 0xFFFFFFFE or stays, which gives both even and odd sizes.
        const std::uint32_t span = Spans[rng() % std::size(Spans)] - rng() % 2;
        images.push_back({name, true, MakePsxExe(low, span, Words(rng, 0x800, low, 0x800, 64))});
    }
    // A header whose text is larger than any console's memory is refused.
    for (TImageFile& image : images) {
        // Only EXE files of at least 0x20 bytes have the size field read below.
        if (!image.PsxExe || image.Bytes.size() < 0x20) continue;
        // The header's text size, read little-endian from bytes 0x1C to 0x1F.
        const std::uint32_t size = static_cast<std::uint32_t>(image.Bytes[0x1C]) |
                                   image.Bytes[0x1D] << 8 | image.Bytes[0x1E] << 16 |
                                   static_cast<std::uint32_t>(image.Bytes[0x1F]) << 24;
        // Sizes up to MaxPsxTextSize load. A larger one marks the file refused, with the text
        // PsxTextSizeRefusal gives for that size.
        if (size <= MaxPsxTextSize) continue;
        image.TooLarge = true;
        image.Refusal = PsxTextSizeRefusal(size);
    }
    return images;
}

// A double click as the window system delivers it: press, release, double click, release.
// QTest stops short of the last release, which would leave a scroll bar stepping as if
// the button were still held.
void DoubleClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint at) {
    QTest::mouseDClick(widget, button, modifiers, at);
    QTest::mouseRelease(widget, button, modifiers, at);
}

// A disassembly window paired with the image it was opened over. The QPointer turns null when the
// window is destroyed, which CheckAll reports. Image is not owned: it is compared with the main
// window's image to decide which windows to retire, and read by the checks.
struct TDisEntry {
    QPointer<TFormDis> Form;
    const TAccess* Image;
};

// The same pairing for a hex editor window; hex windows over a refused image are never recorded.
struct THexEntry {
    QPointer<TFormHexEdit> Form;
    const TAccess* Image;
};

// Drives one session. The constructor shows the main window on an empty temporary folder; Run then
// writes the files, loads each in turn and spends an equal share of steps on random actions,
// checking every recorded window after each one. Every choice comes from Rng, and Note folds each
// action into Digest and Recent, so a seed replays the same actions and a failure carries the last
// twelve of them.
class TRandomUse {
public:
    // Rng takes the whole 64-bit seed. MakeImages uses its own generator, so the images do not
    // depend on how many step choices were drawn.
    TRandomUse(std::uint64_t seed, int steps) : Seed(seed), Steps(steps), Rng(seed) {
        // Answers enter-address dialogs for which no EnterAddress step queued an answer, such as
        // ones that a random key or click opens.
        Answerer.Fallback = [this](TFormEnterAddress& dialog) { AnswerAnyhow(dialog); };
        // Closing the windows of an image two loads back drops its edits: Discard.
        Answerer.DialogFallback = [this](QDialog& dialog) { Discard(dialog); };
        // The folder is still empty here; Run points the list at it again after writing the files.
        Main.show();
        Main.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
    }

    // Runs the whole session; the text of the first broken invariant, or empty.
    std::string Run() {
        // Kept in Files so CheckAll can match refusal messages against every refused file.
        Files = MakeImages(Seed);
        const std::vector<TImageFile>& images = Files;
        for (const TImageFile& image : images)
            Folder.Write(image.Name, image.Bytes);
        // Set again so that the file list reads the folder now that the files exist.
        Main.DirectoryListBox1->SetDirectory(QString::fromStdString(Folder.Path().string()));
        // An equal share per image, at least 1 each. The default 5000 steps over 17 files gives
        // 294 each, 4998 steps in all.
        const int perImage = std::max(1, Steps / static_cast<int>(images.size()));
        for (const TImageFile& image : images) {
            // The first failure ends the run; later images are not loaded.
            if (std::string failure = LoadAndOpen(image); !failure.empty()) return failure;
            for (int i = 0; i < perImage; ++i) {
                if (std::string failure = OneStep(); !failure.empty()) return failure;
            }
        }
        // A run in which no view ever passed 501 lines never showed more links than the table
        // holds, so it counts as a failure.
        if (MaxLineCount <= 501) return "no view ever had more than 501 lines";
        return {};
    }

    // Counts only random steps, not loads.
    int StepsRun() const { return Step; }
    // Questions about unsaved edits answered Discard.
    int QuestionsDiscarded() const { return Discarded; }
    // A digest of every step taken: two runs with one seed take the same steps.
    std::uint64_t TraceDigest() const { return Digest; }
    // The last twelve notes, one per line, appended to the failure text.
    std::string History() const {
        std::ostringstream text;
        for (const std::string& line : Recent)
            text << "\n  " << line;
        return text.str();
    }

private:
    // Loads the file through the main window, opens both windows over the new image and
    // retires the windows of the image before the previous one.
    std::string LoadAndOpen(const TImageFile& file) {
        RunAction = "load " + file.Name;
        Note(RunAction);
        // The image before this load. Windows over it stay open; windows of older images are
        // retired below.
        const std::shared_ptr<TAccess> previous = Main.Image();
        // Messages so far, so that only those of this load are compared.
        const std::size_t messages = Messages.Messages.size();
        // The file list must show the name before a click can load it.
        if (!Main.FileListBox1->SelectFile(QString::fromStdString(file.Name)))
            return "the file list does not show " + file.Name;
        QTest::mouseClick(file.PsxExe ? Main.ButtonLoadFilePSE : Main.ButtonLoadFileBin,
                          Qt::LeftButton);
        const std::shared_ptr<TAccess> image = Main.Image();
        // The same pointer after the click means the load replaced nothing.
        if (!image || image == previous) return "the load of " + file.Name + " made no new image";
        if (!Reports.Reports.empty()) return "error report: " + Reports.Reports.front();

        // Closing a window with unsaved edits raises a question, which DialogFallback answers
        // Discard. A false return from close() means the window refused to close.
        for (auto& entry : DisWindows)
            if (entry.Form && entry.Image != previous.get() && !entry.Form->close())
                return "a disassembly window stayed open after Discard";
        for (auto& entry : HexWindows)
            if (entry.Form && entry.Image != previous.get() && !entry.Form->close())
                return "a hex editor window stayed open after Discard";
        // Drops every entry not over the previous image, whether it was closed here or already
        // destroyed, so only two images' windows remain.
        std::erase_if(DisWindows, [&](const TDisEntry& e) { return e.Image != previous.get(); });
        std::erase_if(HexWindows, [&](const THexEntry& e) { return e.Image != previous.get(); });

        // A snapshot of the existing windows: the new window is the child not in it. If several
        // are new, the last one found wins.
        const QList<TFormDis*> disBefore = Main.findChildren<TFormDis*>();
        QTest::mouseClick(Main.ButtonDisAss, Qt::LeftButton);
        const QList<TFormHexEdit*> hexBefore = Main.findChildren<TFormHexEdit*>();
        QTest::mouseClick(Main.ButtonHexEdit, Qt::LeftButton);
        TFormDis* dis = nullptr;
        for (TFormDis* form : Main.findChildren<TFormDis*>())
            if (!disBefore.contains(form)) dis = form;
        TFormHexEdit* hex = nullptr;
        for (TFormHexEdit* form : Main.findChildren<TFormHexEdit*>())
            if (!hexBefore.contains(form)) hex = form;
        if (!dis || !hex) return "Disassemble or Hex Edit opened no window";
        // Waits until the disassembly window is mapped, so later clicks and keys reach it.
        if (!QTest::qWaitForWindowExposed(dis)) return "the disassembly window never showed";
        if (dis->View.CurrentAddress != image->LowAddress)
            return "a new disassembly window not on LowAddress";

        // A normal load shows no message. A refused one shows the refusal with the file's full
        // path and then "Failed To Read", in that order and nothing else.
        std::vector<std::string> expected;
        if (file.TooLarge)
            expected = {file.Refusal + "\n" + (Folder.Path() / file.Name).string(),
                        "Failed To Read"};
        const std::vector<std::string> shown(Messages.Messages.begin() +
                                                 static_cast<std::ptrdiff_t>(messages),
                                             Messages.Messages.end());
        if (shown != expected) return "messages of the load of " + file.Name + ": " + Join(shown);
        // The hex editor must flag a failed read exactly when the file was refused.
        if (file.TooLarge != hex->ReadFailed) return "ReadFailed of " + file.Name;
        // Everything up to here has been judged, so CheckAll looks only at later messages.
        CheckedMessages = Messages.Messages.size();

        // Every disassembly window is recorded, even one over a refused image.
        DisWindows.push_back({dis, image.get()});
        // A hex editor over a failed image closes at its timer's tick, whenever that comes;
        // left out, so that a run replays step for step.
        if (!file.TooLarge) HexWindows.push_back({hex, image.get()});
        if (file.DenseLinks) {
            // A view taller than the table of links, over words that are all links.
            dis->resize(600, 8000);
            // Lets the resize be laid out before the keys, so the view has its full height when
            // PageDown draws it.
            QCoreApplication::processEvents();
            // Home and then PageDown make the view draw again over the start of the image, where
            // the words are links.
            QTest::keyClick(dis->Client, Qt::Key_Home);
            QTest::keyClick(dis->Client, Qt::Key_PageDown);
            if (dis->View.LineCount <= 501) return "a view of 8000 pixels has few lines";
            MaxLineCount = std::max(MaxLineCount, dis->View.LineCount);
            // With more links in view than the table holds, the table must be exactly full at 501.
            if (dis->View.HotSpotCount != 501)
                return "a view full of links records " + std::to_string(dis->View.HotSpotCount);
        }
        return CheckAll();
    }

    // Picks one recorded window uniformly. DisWindows always holds at least the window of the last
    // load, so windows is never zero. A hidden or destroyed window gets no action, but the step
    // still counts, settles and is checked.
    std::string OneStep() {
        ++Step;
        RunStep = Step;
        const std::size_t windows = DisWindows.size() + HexWindows.size();
        std::size_t pick = Below(windows);
        std::string failure;
        if (pick < DisWindows.size()) {
            TFormDis* form = DisWindows[pick].Form;
            if (form && form->isVisible()) failure = DisStep(*form, DisWindows[pick].Image);
        } else {
            pick -= DisWindows.size();
            TFormHexEdit* form = HexWindows[pick].Form;
            if (form && form->isVisible()) failure = HexStep(*form);
        }
        // Runs after any action, even one that failed, so popups and symbol tables never carry
        // over to the next step.
        Settle();
        if (failure.empty()) failure = CheckAll();
        return failure;
    }

    // Lets the window system deliver what the step caused, closes a menu a key may have
    // opened and removes symbol table windows that clicks opened.
    void Settle() {
        // Delivers what the action queued before the popups and symbol tables are removed.
        QCoreApplication::processEvents();
        // activePopupWidget returns the next popup each round until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Symbol tables opened from a disassembly window are its children; deleting them here
        // keeps them from piling up over thousands of steps.
        for (const TDisEntry& entry : DisWindows)
            if (entry.Form)
                for (TFormSymbolTable* table : entry.Form->findChildren<TFormSymbolTable*>())
                    delete table;
    }

    // Returns the first broken rule it finds, checked in this order: a scroll bar still repeating,
    // a destroyed window, a window's invariants, an error report, then any unexpected message.
    // Messages before CheckedMessages are skipped, and CheckedMessages moves to the end only when
    // everything passes.
    std::string CheckAll() {
        // A null Form is skipped here and reported by the next loop.
        for (const TDisEntry& entry : DisWindows)
            if (entry.Form && Repeating(*entry.Form->ScrollBar1))
                return "the disassembly window's scroll bar goes on repeating";
        for (const THexEntry& entry : HexWindows)
            if (entry.Form && Repeating(*entry.Form->ScrollBar1))
                return "the hex editor's scroll bar goes on repeating";
        for (const TDisEntry& entry : DisWindows) {
            if (!entry.Form) return "a disassembly window was destroyed";
            if (std::string found = CheckDisassemblyWindow(*entry.Form, entry.Image);
                !found.empty())
                return "disassembly window: " + found;
            // The largest line count seen anywhere feeds Run's final check.
            MaxLineCount = std::max(MaxLineCount, entry.Form->View.LineCount);
        }
        for (const THexEntry& entry : HexWindows) {
            if (!entry.Form) return "a hex editor window was destroyed";
            if (std::string found = CheckHexWindow(*entry.Form, entry.Image); !found.empty())
                return "hex editor window: " + found;
        }
        if (!Reports.Reports.empty()) return "error report: " + Reports.Reports.front();
        // Read Again of an image whose file is refused tells so again, naming the file.
        bool failedImage = false;
        // Refusal texts count as expected only while some disassembly window sits over an image
        // whose load failed.
        for (const TDisEntry& entry : DisWindows)
            failedImage |= entry.Image->Failed;
        const auto refusal = [&](const std::string& message) {
            for (const TImageFile& file : Files)
                // A window over an image whose load failed knows no file name to give.
                if (file.TooLarge &&
                    (message == file.Refusal ||
                     message == file.Refusal + "\n" + (Folder.Path() / file.Name).string()))
                    return true;
            return false;
        };
        // "Out Of Range." may follow any step. A refusal may follow only when failedImage holds
        // and the text matches a refused file, with or without its path.
        for (std::size_t i = CheckedMessages; i < Messages.Messages.size(); ++i)
            if (Messages.Messages[i] != "Out Of Range." &&
                !(failedImage && refusal(Messages.Messages[i])))
                return "message: " + Messages.Messages[i];
        CheckedMessages = Messages.Messages.size();
        return {};
    }

    // Steps of the disassembly window. Each says what it did and checks what it promises
    // beyond the invariants.
    std::string DisStep(TFormDis& form, const TAccess* image) {
        // Captured before the action; the checks compare against it.
        const std::uint32_t before = form.View.CurrentAddress;
        const std::uint32_t low = image->LowAddress;
        const std::uint32_t high = image->HighAddress;
        // Shares out of 100: keys 30, clicks 18, mouse moves 10, wheel turns 4, scroll steps 15,
        // resizes 7, Read Again 5 and address entries 11.
        const int choice = static_cast<int>(Below(100));
        if (choice < 30) {
            const auto [key, modifiers, text] = RandomKey();
            Note("dis key " + text);
            QTest::keyClick(form.Client, key, modifiers);
            // Up, Down, PageUp and PageDown move by whole words, so the low two address bits must
            // stay the same; Left and Right may change them.
            const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                               key == Qt::Key_PageDown;
            const bool navigation = moves || key == Qt::Key_Left || key == Qt::Key_Right ||
                                    key == Qt::Key_Home || key == Qt::Key_End;
            if (navigation && !DisClamped(form.View.CurrentAddress, low, high))
                return "a key left CurrentAddress " + Hex8(form.View.CurrentAddress) + " unclamped";
            if (moves && (form.View.CurrentAddress & 3) != (before & 3))
                return "a move by words changed the alignment offset";
            if (!navigation && form.View.CurrentAddress != before)
                return "a key that moves nothing moved the view";
            // Home and End are checked only when Signed(high, low) is at least 4; other ranges are
            // left to the invariants. For End with high 0x8001FFFF and before 0x80010002, (high -
            // before) & 3 is 1, so the expected address is 0x8001FFFE, which keeps before's low
            // bits of 2.
            const bool ordinary = Signed(high, low) >= 4;
            if (ordinary && key == Qt::Key_Home && form.View.CurrentAddress != low)
                return "Home did not reach LowAddress";
            // End goes to the last line at the alignment offset the view had.
            if (ordinary && key == Qt::Key_End &&
                form.View.CurrentAddress != high - ((high - before) & 3u))
                return "End did not reach the last line at the alignment offset";
            return {};
        }
        if (choice < 48) return DisClick(form, image);
        if (choice < 58) return DisMove(form);
        if (choice < 62) {
            // After a wheel turn the address may move only to a clamped one. When the range is at
            // least 4 it keeps its alignment, and any move must leave the thumb where
            // ScrollPositionFor puts the new address.
            if (std::string failure = Wheel(*form.Client, "dis"); !failure.empty()) return failure;
            if (!DisClamped(form.View.CurrentAddress, low, high) &&
                form.View.CurrentAddress != before)
                return "the wheel left CurrentAddress " + Hex8(form.View.CurrentAddress) +
                       " unclamped";
            if (Signed(high, low) >= 4 && (form.View.CurrentAddress & 3) != (before & 3))
                return "the wheel changed the alignment offset";
            if (form.View.CurrentAddress != before &&
                form.ScrollBar1->Position() !=
                    ScrollPositionFor(form.View.CurrentAddress, low, high))
                return "the wheel left the thumb at " + std::to_string(form.ScrollBar1->Position());
            return {};
        }
        if (choice < 77)
            return ScrollStep(*form.ScrollBar1, "dis", [&] {
                return DisClamped(form.View.CurrentAddress, low, high) ||
                       form.View.CurrentAddress == before;
            });
        if (choice < 84) return Resize(form, "dis");
        if (choice < 89) {
            Note("dis Read Again");
            // Read Again must reload without moving the view.
            QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
            if (form.View.CurrentAddress != before) return "Read Again moved the view";
            return {};
        }
        // The remaining 11 in 100.
        return EnterAddress(form.ButtonGoto, image, "dis",
                            [&form] { return form.View.CurrentAddress; });
    }

    // Only a single left click that lands on the client itself is checked: it follows the first
    // link box holding the point. Other buttons, double clicks and clicks that reach a child
    // widget are sent but left to the invariants.
    std::string DisClick(TFormDis& form, const TAccess* image) {
        const std::uint32_t before = form.View.CurrentAddress;
        const int beeps = Beeps.Beeps;
        // Half the time, when links exist, the point lies inside one, so links get clicked often.
        // Otherwise it is anywhere in the client or up to 40 pixels beyond it.
        const bool onLink = form.View.HotSpotCount > 0 && Below(2) == 0;
        QPoint at = onLink ? PointOnLink(form) : RandomPoint(form.Client->size());
        const Qt::MouseButton button = RandomButton();
        const Qt::KeyboardModifiers modifiers = RandomModifiers();
        // One click in five is a double click.
        const bool doubleClick = Below(5) == 0;
        // The link a single left click follows: the first whose box holds the point.
        const THotSpot* followed = nullptr;
        // Hot-spot boxes are in view coordinates, so the client point is shifted by ViewLeft and
        // ViewTop before the test. The first hit wins, which is the link a click follows.
        for (std::int32_t i = 0; i < form.View.HotSpotCount && !followed; ++i)
            if (Holds(form.View.HotSpots[static_cast<std::size_t>(i)].Bounds, at.x() - ViewLeft,
                      at.y() - ViewTop))
                followed = &form.View.HotSpots[static_cast<std::size_t>(i)];
        // 0 when no link is hit; the value is used only when followed is set.
        const std::uint32_t target = followed ? followed->TargetAddress : 0;
        Note(std::string("dis ") + (doubleClick ? "double click " : "click ") +
             std::to_string(static_cast<int>(button)) + " at " + std::to_string(at.x()) + "," +
             std::to_string(at.y()) + (followed ? " on a link to " + Hex8(target) : ""));
        // When the point is inside the client, a child under it takes the click, as the window
        // system would deliver it; a point outside goes to the client itself.
        QWidget* receiver = form.Client->childAt(at);
        if (!receiver || !QRect(QPoint(0, 0), form.Client->size()).contains(at))
            receiver = form.Client;
        const QPoint local = receiver->mapFrom(form.Client, at);
        if (doubleClick)
            DoubleClick(receiver, button, modifiers, local);
        else
            QTest::mouseClick(receiver, button, modifiers, local);
        // Double clicks and clicks on children can open windows or dialogs; their effects are left
        // to the invariants.
        if (doubleClick || receiver != form.Client) return {};
        if (button != Qt::LeftButton || !followed) {
            if (form.View.CurrentAddress != before) return "a click off any link moved the view";
            return {};
        }
        // A link whose target the image's range test rejects must beep exactly once and leave the
        // view where it was. Any other link must land exactly on its target.
        if (image->OutOfRange(target)) {
            if (Beeps.Beeps != beeps + 1) return "a link out of the image did not beep";
            if (form.View.CurrentAddress != before) return "a link out of the image moved the view";
        } else if (form.View.CurrentAddress != target) {
            return "a link to " + Hex8(target) + " went to " + Hex8(form.View.CurrentAddress);
        }
        return {};
    }

    // Sends a plain mouse move and checks the hover. The hover must name the target of the last
    // link box holding the point, or be empty when no box holds it.
    std::string DisMove(TFormDis& form) {
        const std::uint32_t before = form.View.CurrentAddress;
        const bool onLink = form.View.HotSpotCount > 0 && Below(2) == 0;
        const QPoint at = onLink ? PointOnLink(form) : RandomPoint(form.Client->size());
        // Unlike DisClick, this keeps the last match, so where boxes overlap the hover follows the
        // box drawn last.
        const THotSpot* last = nullptr;
        for (std::int32_t i = 0; i < form.View.HotSpotCount; ++i)
            if (Holds(form.View.HotSpots[static_cast<std::size_t>(i)].Bounds, at.x() - ViewLeft,
                      at.y() - ViewTop))
                last = &form.View.HotSpots[static_cast<std::size_t>(i)];
        const std::optional<std::uint32_t> hoverTarget =
            last ? std::optional(last->TargetAddress) : std::nullopt;
        Note("dis move to " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        // Sent straight to the client with no button held, so no drag or click can start.
        QMouseEvent move(QEvent::MouseMove, at, form.Client->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, RandomModifiers());
        QApplication::sendEvent(form.Client, &move);
        if (form.View.CurrentAddress != before) return "a mouse move moved the view";
        const auto target = [](std::optional<std::uint32_t> address) {
            return address ? Hex8(*address) : std::string("none");
        };
        const std::optional<std::uint32_t> shown =
            form.View.Hover ? std::optional(form.View.Hover->TargetAddress) : std::nullopt;
        if (shown != hoverTarget)
            return "hover target " + target(shown) + ", the link there " + target(hoverTarget);
        // One move in four is followed by the pointer leaving the window, which must clear the
        // hover.
        if (Below(4) == 0) {
            // Straight out of the window from there.
            Note("dis leave");
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(form.Client, &leave);
            if (form.View.Hover) return "the hover outlived the pointer's leaving";
        }
        return {};
    }

    // A turn of the wheel over the view: notches, a touchpad's parts of one or its pixels,
    // X11's horizontal wheel under Alt, any keys held.
    std::string Wheel(QWidget& view, const char* window) {
        // Whole notches of 120, thirds of a notch, three notches, and 50 notches at once, in
        // either direction.
        static constexpr int Angles[] = {120, -120, 40, -40, 360, -360, 120 * 50, -120 * 50};
        const int delta = Angles[Below(std::size(Angles))];
        // A quarter of the turns report pixels only, and, drawn separately, a quarter go
        // horizontal with Alt added.
        const bool pixels = Below(4) == 0;
        const bool horizontal = Below(4) == 0;
        Qt::KeyboardModifiers modifiers = RandomModifiers();
        if (horizontal) modifiers |= Qt::AltModifier;
        const QPoint along = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
        const QPoint at = RandomPoint(view.size());
        Note(std::string(window) + " wheel " + std::to_string(delta) + (pixels ? " pixels" : "") +
             (horizontal ? " horizontal" : "") + " at " + std::to_string(at.x()) + "," +
             std::to_string(at.y()));
        // A pixel turn carries a quarter of the angle as pixels, so 120 becomes 30 and 6000
        // becomes 1500, with no angle. An angle turn carries no pixels. Pixel delta comes before
        // angle delta in QWheelEvent's arguments.
        QWheelEvent wheel(at, view.mapToGlobal(at), pixels ? along / 4 : QPoint(),
                          pixels ? QPoint() : along, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&view, &wheel);
        // Nothing is checked here; callers check what the turn did.
        return {};
    }

    // Shares out of 100: keys 35, clicks 20, scroll steps 13, wheel turns 4, resizes 8, Read Again
    // 6 and address entries 14.
    std::string HexStep(TFormHexEdit& form) {
        const std::uint32_t before = form.Cursor.CurrentAddress;
        const TAccess& image = *form.Image;
        const int choice = static_cast<int>(Below(100));
        if (choice < 35) {
            const auto [key, modifiers, text] = RandomKey();
            Note("hex key " + text);
            // Keys go to the form itself, not to a child.
            QTest::keyClick(&form, key, modifiers);
            // An end reached wherever the image's range test holds it; a range of 2^31
            // addresses or more holds neither end.
            if (key == Qt::Key_Home && !image.OutOfRange(image.LowAddress) &&
                form.Cursor.CurrentAddress != image.LowAddress)
                return "Home did not reach LowAddress";
            if (key == Qt::Key_End && !image.OutOfRange(image.HighAddress) &&
                form.Cursor.CurrentAddress != image.HighAddress)
                return "End did not reach HighAddress";
            return {};
        }
        if (choice < 55) {
            // Clicks anywhere over the whole form, its buttons included, or within 40 pixels
            // around it; only the invariants judge them.
            const QPoint at = RandomPoint(form.size());
            const bool doubleClick = Below(6) == 0;
            Note(std::string("hex ") + (doubleClick ? "double click" : "click") + " at " +
                 std::to_string(at.x()) + "," + std::to_string(at.y()));
            QWidget* receiver = form.childAt(at);
            // Points on the menu bar go to the form instead, as do points outside it.
            if (!receiver || !form.rect().contains(at) || InMenuBar(receiver)) receiver = &form;
            const QPoint local = receiver->mapFrom(&form, at);
            if (doubleClick)
                DoubleClick(receiver, RandomButton(), RandomModifiers(), local);
            else
                QTest::mouseClick(receiver, RandomButton(), RandomModifiers(), local);
            return {};
        }
        // The hex editor's scroll steps promise nothing beyond the invariants.
        if (choice < 68) return ScrollStep(*form.ScrollBar1, "hex", [] { return true; });
        if (choice < 72) return Wheel(form, "hex");
        if (choice < 80) return Resize(form, "hex");
        if (choice < 86) {
            Note("hex Read Again");
            QTest::mouseClick(form.ButtonReRead, Qt::LeftButton);
            // Read Again must keep the cursor where it was.
            if (form.Cursor.CurrentAddress != before) return "Read Again moved the cursor";
            return {};
        }
        return EnterAddress(form.ButtonGoto, &image, "hex",
                            [&form] { return form.Cursor.CurrentAddress; });
    }

    // Line and page steps, the ends, a dragged thumb, or a click on the bar.
    template <class TCheck>
    std::string ScrollStep(TScrollBar& bar, const char* window, TCheck clamped) {
        // Five kinds of action with equal chance; afterwards clamped() decides whether the
        // window's address is acceptable.
        const int choice = static_cast<int>(Below(5));
        if (choice == 0) {
            // The six slider actions Qt offers for steps and ends.
            static constexpr QAbstractSlider::SliderAction Actions[] = {
                QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
                QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
            const auto action = Actions[Below(std::size(Actions))];
            Note(std::string(window) + " scroll action " + std::to_string(action));
            bar.triggerAction(action);
        } else if (choice == 1) {
            Note(std::string(window) + " thumb drag");
            // A drag without the mouse: 1 to 4 positions between 0 and maximum while the slider is
            // marked down, then it is released.
            bar.setSliderDown(true);
            for (std::size_t moves = 1 + Below(4); moves > 0; --moves)
                bar.setSliderPosition(static_cast<int>(Below(bar.maximum() + 1)));
            bar.setSliderDown(false);
        } else if (choice == 2) {
            // A single jump with the slider not held.
            const int position = static_cast<int>(Below(bar.maximum() + 1));
            Note(std::string(window) + " slider to " + std::to_string(position));
            bar.setSliderPosition(position);
        } else if (choice == 3) {
            // The thumb taken with the mouse and moved with the button held, within the bar
            // and beyond its ends.
            const QPoint from = ThumbRect(bar).center();
            Note(std::string(window) + " thumb dragged by the mouse from " +
                 std::to_string(from.y()));
            // The press lands on the thumb's centre, so the moves that follow drag it.
            QTest::mousePress(&bar, Qt::LeftButton, {}, from);
            QPoint at = from;
            // Each of 1 to 5 moves keeps x at the thumb's centre and picks a y from 100 above the
            // bar to 99 below it, with the left button held.
            for (std::size_t moves = 1 + Below(5); moves > 0; --moves) {
                at = QPoint(from.x(),
                            static_cast<int>(Below(std::uint64_t(bar.height()) + 200)) - 100);
                QMouseEvent move(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&bar, &move);
            }
            // Released where the last move went, so the bar is not left pressed.
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, at);
        } else {
            // A click anywhere within the bar: on its arrows, its trough or its thumb.
            const QPoint at(static_cast<int>(Below(std::max(1, bar.width()))),
                            static_cast<int>(Below(std::max(1, bar.height()))));
            Note(std::string(window) + " click on the bar at " + std::to_string(at.y()));
            QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
        }
        // clamped runs after every kind of action, including one that changed nothing.
        if (!clamped()) return "a scroll step left the address unclamped";
        return {};
    }

    // Sizes from none to very tall, with the view area of the disassembly window at 0.
    std::string Resize(QWidget& form, const char* window) {
        QSize size;
        // The height taken by what lies outside the contents rect, such as a menu bar.
        const int menu = form.height() - form.contentsRect().height();
        switch (Below(5)) {
        case 0:
            // Tiny sizes, 0 to 59 pixels a side.
            size = QSize(static_cast<int>(Below(60)), static_cast<int>(Below(60)));
            break;
        case 1: {
            auto* dis = qobject_cast<TFormDis*>(&form);
            // For the disassembly window, extra is everything but the client, so the client's
            // height is aimed at 54, 55 or 56 pixels. For the hex editor, the part outside its
            // contents rect is used.
            const int extra = dis ? form.height() - dis->Client->height() : menu;
            size =
                QSize(100 + static_cast<int>(Below(600)), extra + 56 - static_cast<int>(Below(3)));
            break;
        }
        case 2:
            // The same tall size as the dense-link check.
            size = QSize(600, 8000);
            break;
        case 3:
            size = QSize(561, 461);
            break;
        default:
            // From 100 to 1299 pixels each way.
            size = QSize(100 + static_cast<int>(Below(1200)), 100 + static_cast<int>(Below(1200)));
            break;
        }
        Note(std::string(window) + " resize to " + std::to_string(size.width()) + "x" +
             std::to_string(size.height()));
        // Nothing is checked here; the CheckAll after the step judges the window at its new size.
        form.resize(size);
        return {};
    }

    // The enter-address dialog of either window, answered with a valid address, one out
    // of range, a garbage text, Cancel or Escape.
    template <class TCurrent>
    std::string EnterAddress(QPushButton* button, const TAccess* image, const char* window,
                             TCurrent current) {
        // current reads the window's address after the dialog, so one template serves both
        // windows.
        const std::uint32_t before = current();
        const std::uint32_t low = image->LowAddress;
        const std::uint32_t high = image->HighAddress;
        const std::size_t messages = Messages.Messages.size();
        std::string text;
        bool accept = true;
        // Cases 0, 1 and 2 each take a fifth. The other two fifths cancel, half by Escape and half
        // by the Cancel button.
        switch (Below(5)) {
        case 0:
            // An address from low to high inclusive. The difference is taken in 32 bits and then
            // widened, so low 0x80010000 and high 0x8001FFFF give 0x10000 choices.
            text = Hex8(low + static_cast<std::uint32_t>(Below(std::uint64_t{high - low} + 1)));
            break;
        case 1:
            // Up to 1000 past either end. The sums wrap in 32 bits, so near the ends of the
            // address space they can land back inside; the check below asks the image rather than
            // assuming.
            text = Hex8(Below(2) == 0 ? high + 1 + static_cast<std::uint32_t>(Below(1000))
                                      : low - 1 - static_cast<std::uint32_t>(Below(1000)));
            break;
        case 2:
            text = Garbage();
            break;
        default:
            accept = false;
            break;
        }
        // Drawn only when not accepting, because && stops before Below; whether the draw happens
        // depends only on earlier draws, so a replay takes the same path.
        const bool escape = !accept && Below(2) == 0;
        Note(std::string(window) + " enter address " +
             (accept   ? "\"" + text + "\""
              : escape ? "Escape"
                       : "Cancel"));
        std::string typed;
        bool answered = false;
        // Queued before the click. The Answerer hands the dialog to it while the click runs, so
        // answered is set by the time the click returns.
        Answerer.Queue([&](TFormEnterAddress& dialog) {
            answered = true;
            if (!accept) {
                escape ? PressEscape(dialog) : PressCancel(dialog);
                return;
            }
            // Selecting all first makes the typing replace any text the dialog already holds.
            dialog.EditAddress->selectAll();
            QTest::keyClicks(dialog.EditAddress, QString::fromLatin1(text));
            // The checks use the edit's text after typing rather than the text drawn, in case the
            // edit did not take every character.
            typed = dialog.EditAddress->text().toStdString();
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        if (!answered) return "the enter-address dialog never came";
        const std::vector<std::string> shown(Messages.Messages.begin() +
                                                 static_cast<std::ptrdiff_t>(messages),
                                             Messages.Messages.end());
        if (!accept) {
            if (!shown.empty()) return "a cancelled dialog showed: " + Join(shown);
            if (current() != before)
                return "a cancelled dialog moved " + Hex8(before) + " to " + Hex8(current());
            return {};
        }
        // A text that is no hexadecimal number is a name; one the image does not know is out
        // of range as an address outside is.
        const std::optional<std::uint32_t> named = AddressOfText(*image, typed);
        const std::uint32_t a = named.value_or(0);
        // Both windows refuse what the image's own range test puts outside, as they draw.
        if (!named || image->OutOfRange(a)) {
            // Exactly one "Out Of Range." and no move.
            if (shown != std::vector<std::string>{"Out Of Range."})
                return "\"" + typed + "\" out of range showed: " + Join(shown);
            if (current() != before)
                return "an address out of range moved " + Hex8(before) + " to " + Hex8(current()) +
                       " in " + Hex8(low) + ".." + Hex8(high);
        } else {
            // A valid address shows nothing and moves the window exactly there.
            if (!shown.empty()) return "\"" + typed + "\" in range showed: " + Join(shown);
            if (current() != a) return "\"" + typed + "\" went to " + Hex8(current());
        }
        return {};
    }

    // A dialog that a click or a double click opened: answered in any of the ways.
    // The question about unsaved edits, answered Discard; anything else rejected.
    void Discard(QDialog& dialog) {
        // Only a message box with a button labelled exactly "Discard" counts as the question about
        // unsaved edits; any other dialog is rejected.
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() != QStringLiteral("Discard")) continue;
                // Counted for the final summary.
                ++Discarded;
                Note("question answered Discard");
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        dialog.reject();
    }

    // Four answers with equal chance: Cancel, Escape, a garbage text, or OK with whatever text the
    // dialog holds.
    void AnswerAnyhow(TFormEnterAddress& dialog) {
        switch (Below(4)) {
        case 0:
            PressCancel(dialog);
            break;
        case 1:
            PressEscape(dialog);
            break;
        case 2:
            TypeAndAccept(dialog, Garbage());
            break;
        default:
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
            break;
        }
    }

    // A key, its modifiers, and the text of the combination for the trace.
    struct TKey {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::string Text;
    };

    TKey RandomKey() {
        // The movement keys appear twice, so they come up twice as often as the others in the
        // table.
        static constexpr Qt::Key Keys[] = {
            Qt::Key_Up,       Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,    Qt::Key_PageUp,
            Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Up,       Qt::Key_Down,
            Qt::Key_Left,     Qt::Key_Right,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace,
            Qt::Key_Return,   Qt::Key_Escape, Qt::Key_Tab,    Qt::Key_Space,    Qt::Key_F1};
        Qt::Key key;
        // Six times in ten a key from the table, twice a letter A to Z, twice a digit.
        const std::size_t kind = Below(10);
        if (kind < 6)
            key = Keys[Below(std::size(Keys))];
        else if (kind < 8)
            key = static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(Below(26)));
        else
            key = static_cast<Qt::Key>(Qt::Key_0 + static_cast<int>(Below(10)));
        const Qt::KeyboardModifiers modifiers = RandomModifiers();
        // QKeySequence only builds the readable name noted in the trace.
        return {key, modifiers,
                QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString()};
    }

    Qt::KeyboardModifiers RandomModifiers() {
        // Shift, Control and Alt are drawn independently with chances 1/4, 1/5 and 1/6; there are
        // always three draws, in the same order.
        Qt::KeyboardModifiers modifiers;
        if (Below(4) == 0) modifiers |= Qt::ShiftModifier;
        if (Below(5) == 0) modifiers |= Qt::ControlModifier;
        if (Below(6) == 0) modifiers |= Qt::AltModifier;
        return modifiers;
    }

    Qt::MouseButton RandomButton() {
        // Left 7 in 10, right 2 in 10, middle 1 in 10.
        const std::size_t kind = Below(10);
        return kind < 7 ? Qt::LeftButton : kind < 9 ? Qt::RightButton : Qt::MiddleButton;
    }

    // A point of the area or up to 40 pixels beyond it.
    // The menu bar's overflow button, shown in a narrow window, opens its menu in a loop of
    // its own that waits for a user; clicks meant for the window's face stay off the bar.
    static bool InMenuBar(const QWidget* widget) {
        // Walks up from the widget, so anything inside a menu bar, its overflow button included,
        // counts.
        for (; widget; widget = widget->parentWidget())
            if (qobject_cast<const QMenuBar*>(widget)) return true;
        return false;
    }
    QPoint RandomPoint(QSize area) {
        // Each coordinate runs from -40 to the size plus 39: a width of 100 gives x from -40 to
        // 139.
        return {static_cast<int>(Below(static_cast<std::uint64_t>(area.width()) + 80)) - 40,
                static_cast<int>(Below(static_cast<std::uint64_t>(area.height()) + 80)) - 40};
    }

    // A point of a link box drawn last, its edges included, in client coordinates.
    QPoint PointOnLink(const TFormDis& form) {
        // Needs HotSpotCount above 0, which both callers check; picks one of the recorded boxes
        // uniformly.
        const TBounds& box =
            form.View.HotSpots[Below(static_cast<std::uint64_t>(form.View.HotSpotCount))].Bounds;
        // Right and Bottom are included, so a box of width 0 still gives a point.
        const int x = box.Left + static_cast<int>(Below(std::uint64_t(box.Right - box.Left) + 1));
        const int y = box.Top + static_cast<int>(Below(std::uint64_t(box.Bottom - box.Top) + 1));
        // Shifted from view to client coordinates, the reverse of the test in DisClick.
        return {x + ViewLeft, y + ViewTop};
    }

    std::string Garbage() {
        // Hex digits mixed with letters that are not hex digits, and punctuation.
        static constexpr char Characters[] = "0123456789abcdefABCDEFghxyzGZ $-+.:/\\%&!?~";
        std::string text;
        // 0 to 8 characters, so the empty text comes up too. Subtracting 1 from sizeof keeps the
        // terminating null out of the draw.
        for (std::size_t n = Below(9); n > 0; --n)
            text += Characters[Below(sizeof Characters - 1)];
        return text;
    }

    std::uint64_t Below(std::uint64_t bound) {
        // A uniform value in [0, bound). A bound of 0 returns 0 without drawing, so it does not
        // advance Rng.
        return bound == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(Rng);
    }

    void Note(const std::string& action) {
        // Folds each character into Digest by xor and then multiply, so the digest depends on
        // every action text and on their order.
        for (const char c : action)
            Digest = (Digest ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
        // Kept for the replay line of the death callback.
        RunAction = action;
        Recent.push_back("step " + std::to_string(Step) + ": " + action);
        // Keeps only the twelve most recent notes for History.
        if (Recent.size() > 12) Recent.pop_front();
    }

    // Joins the texts with " | ", or gives "nothing" for none, so an empty list still reads
    // clearly in a failure.
    static std::string Join(const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : " | ") + text;
        return joined.empty() ? "nothing" : joined;
    }

    std::uint64_t Seed;
    int Steps;
    // Draws every random choice of the steps.
    std::mt19937_64 Rng;
    int Step = 0;
    // The largest LineCount seen, read by Run at the end.
    std::int32_t MaxLineCount = 0;
    int Discarded = 0;
    std::deque<std::string> Recent;
    // Digest's starting value; only Note updates it.
    std::uint64_t Digest = 0xCBF29CE484222325u;

    // The temporary folder the files are written to and the main window lists.
    TTempDir Folder;
    std::vector<TImageFile> Files;
    // The recorders, the beep counter and the answerer are declared before Main, so they are built
    // before it and destroyed after it.
    TMessageRecorder Messages;
    // Index of the first message not yet judged.
    std::size_t CheckedMessages = 0;
    TReportRecorder Reports;
    TBeepCounter Beeps;
    TModalAnswerer Answerer;
    TFormFrontEnd Main;
    // Windows of at most the current image and the previous one.
    std::vector<TDisEntry> DisWindows;
    std::vector<THexEntry> HexWindows;
};

} // namespace

class TRandomUseTest : public QObject {
    Q_OBJECT
private slots:
    // Reads the seed and the length, installs the death callback and the message filter, and runs.
    // It then restores the previous handler and prints a summary; on failure it fails with the
    // seed, the step, the broken rule and the recent actions.
    void RandomStepsKeepEveryWindowSound() {
        const std::uint64_t seed = SeedFromEnvironment();
        const int steps = StepsFromEnvironment();
        // Set before anything can crash, so the replay line names this run.
        RunSeed = seed;
        qInfo("random use: KELPO_SEED=%llu, %d steps", static_cast<unsigned long long>(seed),
              steps);
#ifdef KELPO_DEATH_CALLBACK
        __sanitizer_set_death_callback(PrintReplay);
#endif
        // The filter is installed only around the run and removed before the result is judged.
        PreviousMessageHandler = qInstallMessageHandler(QuietSizeHints);
        TRandomUse use(seed, steps);
        const std::string failure = use.Run();
        qInstallMessageHandler(PreviousMessageHandler);
        // Printed even on failure; two runs of one seed must print the same digest.
        qInfo("random use: %d steps, %d questions about unsaved edits, trace digest %016llx",
              use.StepsRun(), use.QuestionsDiscarded(),
              static_cast<unsigned long long>(use.TraceDigest()));
        if (!failure.empty()) {
            // Also written to stderr, in the same form as the sanitizer callback uses.
            PrintReplay();
            QFAIL(("KELPO_SEED=" + std::to_string(seed) + " step " +
                   std::to_string(use.StepsRun()) + ": " + failure + use.History())
                      .c_str());
        }
    }
};

int main(int argc, char** argv) {
    // The application object comes first; every window needs it.
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    TRandomUseTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "RandomUseTest.moc"
