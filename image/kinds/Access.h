#pragma once
// The program image: a loaded file seen as bytes at 32-bit addresses LowAddress to
// HighAddress, both included, with a modified flag per byte, a symbol table and the
// user's own names and comments. It keeps the file's bytes as loaded, so that an edited
// byte (one that differs from them) can be found, saved, exported and restored, and a
// history of the user's edits to undo.
// Windows share images through std::shared_ptr<TAccess>.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/kinds/ChangeNotice.h"
#include "image/kinds/EditHistory.h"
#include "image/kinds/FoundNames.h"
#include "image/kinds/LargePages.h"
#include "image/kinds/SymbolTable.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

// The raw file and PS-X EXE kinds keep their bytes in a data area of this many positions.
inline constexpr std::uint32_t DataAreaSize = 2'000'001;
// The largest file that those two kinds can load.
inline constexpr std::uint32_t MaxFileSize = 2'000'000;
// The data area of the kinds whose range may reach 8 MiB (RAM dumps).
inline constexpr std::uint32_t LargeDataAreaSize = 8'388'608;

// Addresses from First on, Count of them, wrapping past 0xFFFFFFFF.
struct TAddressSpan {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
};

class TAccess {
public:
    TAccess() = default;
    virtual ~TAccess() = default;
    TAccess(const TAccess&) = delete;
    TAccess& operator=(const TAccess&) = delete;

    // 0 outside the range.
    virtual std::uint8_t ReadByte(std::uint32_t address) const = 0;
    // Ignored outside the range; otherwise stores the byte and marks it modified.
    virtual void WriteByte(std::uint32_t address, std::uint8_t value) = 0;
    // The modified flag of the address's position, without the range test.
    virtual bool IsModified(std::uint32_t address) const = 0;
    // Reads the image from its file again; an orderly failure is reported and sets Failed.
    // A successful one clears Failed, keeps the file's bytes and clears the edit history.
    virtual void Load() = 0;
    // Writes nothing: edits stay in memory (Save As is a separate operation).
    virtual void Save() = 0;
    // Stores the byte with exactly this modified flag, ignored outside the range: how undo,
    // redo and Restore Original put bytes back (they may clear a flag).
    virtual void PutByte(std::uint32_t address, std::uint8_t value, bool modified) = 0;
    // Where the address's byte lies in the file as loaded, or would lie once the file is
    // extended with zeros up to it; none where no file byte can lie. Saving and exporting
    // edits place bytes by it.
    virtual std::optional<std::uint64_t> FileOffset(std::uint32_t address) const = 0;
    // The addresses the image holds bytes for (some may lie outside the range). Scans for
    // edits walk these, never a range that may span 2^31 addresses.
    virtual TAddressSpan HeldAddresses() const = 0;
    // Where the bytes of HeldAddresses lie in memory, one after another, or nullptr when
    // they do not: for every held address that is in the range, ReadByte gives
    // HeldBytes()[address - HeldAddresses().First]. TWordReader reads words through it.
    virtual const std::uint8_t* HeldBytes() const { return nullptr; }
    // Called once the bytes of one action are all in place (an edit committed or dropped,
    // an undo, a redo): a kind that passes writes on (a live target) sends them then, as one.
    virtual void EditDone() {}

    // The address's byte in the file as last loaded or read again; 0 where it has none.
    std::uint8_t OriginalByte(std::uint32_t address) const;
    // In the range and different from the file as last loaded or read again.
    bool IsEdited(std::uint32_t address) const;

    // Take back or replay one user action, telling BytesChanged; false when there is none.
    bool Undo();
    bool Redo();
    // Load, as Read Again does, then tells BytesChanged whatever the outcome.
    void ReadAgain();
    bool CanUndo() const { return History.UndoCount() > 0; }
    bool CanRedo() const { return History.RedoCount() > 0; }
    // Changes whenever an action is made, taken back or replayed, and when a load clears
    // the history; a window compares it with the value it saw at its last Save As.
    std::uint64_t EditRevision() const { return History.Revision(); }
    // Save As marks the edits as kept once they are written; the next action, undo, redo
    // or load makes them unsaved again (a window's close or a load then asks about them).
    void NoteEditsSaved() { SavedRevision = EditRevision(); }
    bool EditsSaved() const { return SavedRevision == EditRevision(); }

    // Range tests on wrapping 32-bit differences read as signed numbers.
    bool BelowLow(std::uint32_t address) const;
    bool AboveHigh(std::uint32_t address) const;
    bool OutOfRange(std::uint32_t address) const;

    // Written only by the image itself; public for reading.
    bool Failed = false;
    std::uint32_t LowAddress = 0x80000000;
    std::uint32_t HighAddress = 0x80022000;
    TSymbolTable Symbols;
    // Kept apart from Symbols: loads never touch them, and they outrank every other name.
    TUserNames UserNames;
    // What the program structure analysis named, below every other name; set by the faces
    // that show the structure, read only by those.
    TFoundNames FoundNames;
    // The file as last loaded or read again, byte for byte.
    TFileBytes FileBytes;
    // Told after every user action, undo, redo and Read Again: the windows over the image
    // redraw then.
    TChangeNotice BytesChanged;

protected:
    // Where every successful load ends: the file's bytes are kept, and the history, which
    // spoke of the bytes before, is dropped.
    void KeepLoadedFile(TFileBytes bytes);
    // For a kind whose bytes change from outside (a running target's memory read again):
    // the edit revision changes, so that what depends on the bytes is redone, and the
    // windows are told; the history is kept. On the thread the windows live on.
    void NoteBytesChanged() {
        History.Touch();
        BytesChanged.Tell();
    }

private:
    friend class TEditAction;
    TEditHistory History;
    // The revision written by the last Save As; none before the first.
    std::optional<std::uint64_t> SavedRevision;
};

// The signed reading of a wrapping 32-bit difference a - b.
inline std::int32_t SignedDifference(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

} // namespace kelpo
