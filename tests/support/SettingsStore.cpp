/*
 * Points Qt's user-scope native settings at a temporary folder, then opens and closes the
 * program's settings store under a test organisation and application name.
 */
#include "support/SettingsStore.h"

#include <QSettings>

#include "gui/Settings.h"

namespace kelpo::testing {

const QString TTestSettingsStore::Organisation = QStringLiteral("KelpoTest");
const QString TTestSettingsStore::Application = QStringLiteral("Kelpo");

TTestSettingsStore::TTestSettingsStore(bool open) {
    // Must run before the store is opened, or the store would be read from the user's usual
    // location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(Folder.Path().string()));
    std::filesystem::create_directories(FileName().parent_path());
    if (open) Open();
}

TTestSettingsStore::~TTestSettingsStore() {
    // The store is closed before the temporary folder is removed with the object.
    CloseSettingsStore();
}

std::filesystem::path TTestSettingsStore::FileName() const {
    // The store's file sits at Organisation/Application.conf under the folder.
    return Folder.Path() / Organisation.toStdString() / (Application.toStdString() + ".conf");
}

void TTestSettingsStore::Open() {
    OpenSettingsStore(Organisation, Application);
}

void TTestSettingsStore::Reopen() {
    CloseSettingsStore();
    Open();
}

} // namespace kelpo::testing
