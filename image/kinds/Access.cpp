/*
 * Range tests, original-byte lookups, and undo, redo and reload, built on each kind's virtual byte
 * access. Undo and redo put a history step back through PutByte, then call EditDone before telling
 * BytesChanged, so a kind that passes writes on has sent the whole step by the time windows
 * redraw.
 */
#include "image/kinds/Access.h"

namespace kelpo {

bool TAccess::BelowLow(std::uint32_t address) const {
    // With LowAddress 0x80000000, address 0x7FFFFFFF gives 1 and lies below; address 0 gives
    // 0x80000000, which reads negative, so it does not lie below.
    return SignedDifference(LowAddress, address) > 0;
}

bool TAccess::AboveHigh(std::uint32_t address) const {
    return SignedDifference(address, HighAddress) > 0;
}

bool TAccess::OutOfRange(std::uint32_t address) const {
    return BelowLow(address) || AboveHigh(address);
}

std::uint8_t TAccess::OriginalByte(std::uint32_t address) const {
    const std::optional<std::uint64_t> offset = FileOffset(address);
    return offset && *offset < FileBytes.size() ? FileBytes[*offset] : 0;
}

bool TAccess::IsEdited(std::uint32_t address) const {
    return !OutOfRange(address) && ReadByte(address) != OriginalByte(address);
}

bool TAccess::Undo() {
    const TEditStep* step = History.Back();
    if (!step) return false;
    // Backwards, so that a byte changed twice in one action ends as it was before both.
    for (auto change = step->rbegin(); change != step->rend(); ++change)
        PutByte(change->Address, change->OldValue, change->OldModified);
    EditDone();
    BytesChanged.Tell();
    return true;
}

bool TAccess::Redo() {
    const TEditStep* step = History.Forward();
    if (!step) return false;
    for (const TByteChange& change : *step)
        PutByte(change.Address, change.NewValue, change.NewModified);
    EditDone();
    BytesChanged.Tell();
    return true;
}

void TAccess::ReadAgain() {
    Load();
    BytesChanged.Tell();
}

void TAccess::KeepLoadedFile(TFileBytes bytes) {
    FileBytes = std::move(bytes);
    History.Clear();
}

} // namespace kelpo
