#include "image/kinds/ChangeNotice.h"

#include <algorithm>

namespace kelpo {

std::uint64_t TChangeNotice::Add(TListener listener) {
    const std::uint64_t key = NextKey++;
    Entries.push_back({key, std::move(listener)});
    return key;
}

void TChangeNotice::Remove(std::uint64_t key) {
    std::erase_if(Entries, [key](const TEntry& entry) { return entry.Key == key; });
}

void TChangeNotice::Tell() const {
    // By key, not by position: a listener may add or remove listeners while it is told.
    std::vector<std::uint64_t> keys;
    keys.reserve(Entries.size());
    for (const TEntry& entry : Entries)
        keys.push_back(entry.Key);
    for (const std::uint64_t key : keys) {
        const auto entry = std::find_if(Entries.begin(), Entries.end(),
                                        [key](const TEntry& e) { return e.Key == key; });
        if (entry == Entries.end()) continue;
        // A copy: the listener may remove itself, which would destroy the one being run.
        const TListener listener = entry->Listener;
        listener();
    }
}

} // namespace kelpo
