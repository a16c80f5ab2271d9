#pragma once
// What the user's edits of an image changed, one action at a time (a typed byte, a NOP over
// a word, a restore), so that they can be taken back and replayed. The image holds one
// history, shared by all of its windows.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kelpo {

// One byte before and after an action: its value and its modified flag both.
struct TByteChange {
    std::uint32_t Address = 0;
    std::uint8_t OldValue = 0;
    std::uint8_t NewValue = 0;
    bool OldModified = false;
    bool NewModified = false;
};
using TEditStep = std::vector<TByteChange>;

// The most byte changes kept; past it the oldest actions are forgotten, never the latest.
inline constexpr std::size_t MaxHistoryChanges = 4'194'304;

class TEditHistory {
public:
    // Appends an action after those done; actions undone before it can no longer be redone.
    // Should the append fail, the action is left with the caller.
    void Record(TEditStep&& action);
    // The action to take back (then counted as undone), or nullptr when there is none.
    const TEditStep* Back();
    // The action to replay (then counted as done), or nullptr when there is none.
    const TEditStep* Forward();
    void Clear();

    std::size_t UndoCount() const { return Done; }
    std::size_t RedoCount() const { return Actions.size() - Done; }
    // Changes with every action recorded, taken back, replayed or cleared away, and when
    // the bytes change from outside (Touch).
    std::uint64_t Revision() const { return Changes; }
    void Touch() { ++Changes; }

private:
    std::deque<TEditStep> Actions;
    std::size_t Done = 0;
    std::size_t Held = 0; // byte changes in Actions
    std::uint64_t Changes = 0;
};

} // namespace kelpo
