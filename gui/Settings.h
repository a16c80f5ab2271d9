#pragma once
// The program's settings: choices the user made that outlast the window they were made
// in. The program's start-up opens the per-user store of the window system (Qt's settings
// store, under the organisation's and the application's names), so that they also outlast
// the run. Without an open store (as in tests) the yes-or-no choices last only while the
// program runs, the other settings are not kept at all, and nothing of the user's own
// store is read or written.
//
// The store is outside input: a value of the wrong type, out of range or unreadable counts
// as never written, and a store that cannot be read or written at all is as good as empty.

#include <QString>
#include <optional>

namespace kelpo {

// Opens the per-user store; every setting read or written from then on is the store's.
void OpenSettingsStore(const QString& organisation, const QString& application);
// Writes out what the store holds and closes it; settings then last only while the program
// runs. The end of the program closes it by itself.
void CloseSettingsStore();
bool SettingsStoreOpen();
// Forgets every setting of the per-user store (which must not be open): its file goes.
// False with the problem when the file is there still.
bool ResetSettingsStore(const QString& organisation, const QString& application, QString& problem);

// A yes-or-no setting under its key ("Disassembly/Gte"), or fallback when it was never
// written.
bool ReadSetting(const QString& key, bool fallback);
void WriteSetting(const QString& key, bool value);

// A text setting of the store; none when there is no store or no text under the key.
std::optional<QString> ReadTextSetting(const QString& key);
// A whole number from low to high; none for anything else.
std::optional<int> ReadNumberSetting(const QString& key, int low, int high);
// Both ignored without a store.
void WriteTextSetting(const QString& key, const QString& value);
void WriteNumberSetting(const QString& key, int value);
// Drops the key and every key under it ("Recent/") from the store.
void RemoveSettings(const QString& key);

} // namespace kelpo
