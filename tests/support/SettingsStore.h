#pragma once
// A settings store of the tests' own, in a temporary folder, open while the object lives:
// nothing of the user's own settings is read or written.

#include <QString>
#include <filesystem>

#include "support/TempFiles.h"

namespace kelpo::testing {

class TTestSettingsStore {
public:
    static const QString Organisation;
    static const QString Application;

    // open: whether the store is opened at once; the file may be prepared first otherwise.
    explicit TTestSettingsStore(bool open = true);
    ~TTestSettingsStore();
    TTestSettingsStore(const TTestSettingsStore&) = delete;
    TTestSettingsStore& operator=(const TTestSettingsStore&) = delete;

    // Where the store keeps its file.
    std::filesystem::path FileName() const;
    void Open();
    // Closes and opens it again, as a new run of the program would.
    void Reopen();

private:
    TTempDir Folder;
};

} // namespace kelpo::testing
