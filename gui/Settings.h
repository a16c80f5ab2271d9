#pragma once
// The program's settings: choices the user made that outlast the window they were made
// in. The program's start-up opens the per-user store of the window system (Qt's settings
// store, under the organisation's and the application's names), so that they also outlast
// the run. Without an open store (as in tests) they last only while the program runs, and
// nothing of the user's own store is read or written.

#include <QString>

namespace kelpo {

// Opens the per-user store; every setting read or written from then on is the store's.
void OpenSettingsStore(const QString& organisation, const QString& application);
// Writes out what the store holds and closes it; settings then last only while the program
// runs. The end of the program closes it by itself.
void CloseSettingsStore();

// A yes-or-no setting under its key ("Disassembly/Gte"), or fallback when it was never
// written.
bool ReadSetting(const QString& key, bool fallback);
void WriteSetting(const QString& key, bool value);

} // namespace kelpo
