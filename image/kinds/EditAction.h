#pragma once
// One user action on an image: every byte it changes is recorded with its value and
// modified flag before and after, and the whole action goes into the image's history as
// one step, to be taken back and replayed together.

#include <cstdint>
#include <span>

#include "image/kinds/Access.h"

namespace kelpo {

class TEditAction {
public:
    explicit TEditAction(TAccess& image) : Image(image) {}
    // An action dropped before Commit (by an exception) puts its bytes back as they were.
    ~TEditAction();
    TEditAction(const TEditAction&) = delete;
    TEditAction& operator=(const TEditAction&) = delete;

    // WriteByte, recorded: ignored outside the range, otherwise stored and marked modified.
    void Write(std::uint32_t address, std::uint8_t value);
    // The file's byte back at the address, its modified flag cleared; ignored outside the
    // range.
    void Restore(std::uint32_t address);
    // Hands the action to the image's history; an action that changed nothing leaves no
    // step to undo.
    void Commit();

private:
    void Change(std::uint32_t address, std::uint8_t value, bool modified, bool write);

    TAccess& Image;
    TEditStep Changes;
    bool Committed = false;
};

// A typed byte, or the four zero bytes of a NOP over a word: the values written from the
// address on, as one action.
void EditBytes(TAccess& image, std::uint32_t address, std::span<const std::uint8_t> values);

// Restore Original over count addresses from the address on, as one action.
void RestoreOriginal(TAccess& image, std::uint32_t address, std::uint32_t count);

} // namespace kelpo
