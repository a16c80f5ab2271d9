#include "image/kinds/EditAction.h"

namespace kelpo {

TEditAction::~TEditAction() {
    if (Committed) return;
    for (auto change = Changes.rbegin(); change != Changes.rend(); ++change)
        Image.PutByte(change->Address, change->OldValue, change->OldModified);
    // Often on the way out of an exception: a kind that cannot pass the bytes on now does
    // at its next chance.
    try {
        Image.EditDone();
    } catch (...) {
    }
}

void TEditAction::Write(std::uint32_t address, std::uint8_t value) {
    Change(address, value, true, true);
}

void TEditAction::Restore(std::uint32_t address) {
    Change(address, Image.OriginalByte(address), false, false);
}

void TEditAction::Change(std::uint32_t address, std::uint8_t value, bool modified, bool write) {
    if (Image.OutOfRange(address)) return;
    TByteChange change{address, Image.ReadByte(address), 0, Image.IsModified(address), false};
    // Recorded first, so that a failure to record leaves the byte untouched.
    Changes.push_back(change);
    if (write)
        Image.WriteByte(address, value);
    else
        Image.PutByte(address, value, modified);
    change.NewValue = Image.ReadByte(address);
    change.NewModified = Image.IsModified(address);
    // A position the image holds no byte for takes nothing, and an unchanged byte needs no
    // step of its own.
    if (change.NewValue == change.OldValue && change.NewModified == change.OldModified)
        Changes.pop_back();
    else
        Changes.back() = change;
}

void TEditAction::Commit() {
    if (Committed) return;
    const bool changed = !Changes.empty();
    if (changed) Image.History.Record(std::move(Changes));
    Committed = true;
    Image.EditDone();
    if (changed) Image.BytesChanged.Tell();
}

void EditBytes(TAccess& image, std::uint32_t address, std::span<const std::uint8_t> values) {
    TEditAction action(image);
    for (const std::uint8_t value : values)
        action.Write(address++, value);
    action.Commit();
}

void RestoreOriginal(TAccess& image, std::uint32_t address, std::uint32_t count) {
    TEditAction action(image);
    for (std::uint32_t i = 0; i < count; ++i)
        action.Restore(address + i);
    action.Commit();
}

} // namespace kelpo
