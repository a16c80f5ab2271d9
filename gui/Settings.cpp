#include "gui/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QVariant>
#include <memory>

namespace kelpo {

namespace {

std::unique_ptr<QSettings>& Store() {
    static std::unique_ptr<QSettings> store;
    return store;
}

// The settings of a run without a store.
QHash<QString, QVariant>& RunSettings() {
    static QHash<QString, QVariant> settings;
    return settings;
}

QVariant Read(const QString& key) {
    if (const auto& store = Store()) return store->value(key);
    return RunSettings().value(key);
}

// Where the store of these names keeps its file. Asked of a store of another name in the
// same folder: opening a store reads its file at once, and the file itself may be anything
// (a FIFO would block the read for ever).
QString StoreFileName(const QString& organisation, const QString& application) {
    const QSettings neighbour(QSettings::NativeFormat, QSettings::UserScope, organisation,
                              application + QStringLiteral(".folder"));
    const QFileInfo file(neighbour.fileName());
    return file.absolutePath() + QLatin1Char('/') + application + QLatin1Char('.') + file.suffix();
}

} // namespace

void OpenSettingsStore(const QString& organisation, const QString& application) {
    const QFileInfo file(StoreFileName(organisation, application));
    // Anything but a file where the file belongs is not read: the settings of this run
    // then start empty, and what they become is not written over it.
    if (file.exists() && !file.isFile()) {
        Store().reset();
        return;
    }
    Store() = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          organisation, application);
}

void CloseSettingsStore() {
    Store().reset();
}

bool SettingsStoreOpen() {
    return Store() != nullptr;
}

bool ResetSettingsStore(const QString& organisation, const QString& application, QString& problem) {
    const QString fileName = StoreFileName(organisation, application);
    const QFileInfo file(fileName);
    if (!file.exists() && !file.isSymLink()) return true;
    if (file.isDir() ? QDir(fileName).removeRecursively() : QFile::remove(fileName)) return true;
    problem = QDir::toNativeSeparators(fileName) + QStringLiteral(": cannot be removed");
    return false;
}

bool ReadSetting(const QString& key, bool fallback) {
    const QVariant value = Read(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The store keeps text; anything but the two words (a hand-edited store) counts as
    // never written.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return fallback;
}

void WriteSetting(const QString& key, bool value) {
    if (const auto& store = Store()) {
        store->setValue(key, value);
        // Written at once: a run that ends by a crash keeps the choice.
        store->sync();
        return;
    }
    RunSettings().insert(key, value);
}

std::optional<QString> ReadTextSetting(const QString& key) {
    const auto& store = Store();
    if (!store) return std::nullopt;
    const QVariant value = store->value(key);
    // Text only: a list or a group read under the key is no text of ours.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

std::optional<int> ReadNumberSetting(const QString& key, int low, int high) {
    const std::optional<QString> text = ReadTextSetting(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const int number = text->toInt(&ok);
    if (!ok || number < low || number > high) return std::nullopt;
    return number;
}

void WriteTextSetting(const QString& key, const QString& value) {
    if (const auto& store = Store()) store->setValue(key, value);
}

void WriteNumberSetting(const QString& key, int value) {
    WriteTextSetting(key, QString::number(value));
}

void RemoveSettings(const QString& key) {
    if (const auto& store = Store()) store->remove(key);
}

} // namespace kelpo
