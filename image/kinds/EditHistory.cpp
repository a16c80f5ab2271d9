/*
 * Keeps actions in a deque, with Done counting how many are applied. Record drops the redo tail,
 * then forgets the oldest actions while Held exceeds MaxHistoryChanges, always keeping the newest.
 */
#include "image/kinds/EditHistory.h"

namespace kelpo {

void TEditHistory::Record(TEditStep&& action) {
    while (Actions.size() > Done) {
        Held -= Actions.back().size();
        Actions.pop_back();
    }
    const std::size_t size = action.size();
    Actions.push_back(std::move(action));
    Held += size;
    ++Done;
    while (Held > MaxHistoryChanges && Actions.size() > 1) {
        Held -= Actions.front().size();
        Actions.pop_front();
        --Done;
    }
    ++Changes;
}

const TEditStep* TEditHistory::Back() {
    if (Done == 0) return nullptr;
    ++Changes;
    // Done is lowered before indexing, so Back returns the last applied action.
    return &Actions[--Done];
}

const TEditStep* TEditHistory::Forward() {
    if (Done == Actions.size()) return nullptr;
    ++Changes;
    return &Actions[Done++];
}

void TEditHistory::Clear() {
    Actions.clear();
    Done = 0;
    Held = 0;
    ++Changes;
}

} // namespace kelpo
