#include "gui/Settings.h"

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

} // namespace

void OpenSettingsStore(const QString& organisation, const QString& application) {
    Store() = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          organisation, application);
}

void CloseSettingsStore() {
    Store().reset();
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

} // namespace kelpo
