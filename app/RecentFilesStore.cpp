/*
 * Reads and writes the recent files list through the settings store, one numbered group of keys
 * per entry. Reading skips any entry whose name, kind, base or disc path cannot be used, then
 * passes the rest through UsableRecentFiles. Writing clears the whole group and writes the usable
 * entries renumbered from 1. NoteRecentFile reads the list, adds the file with AddRecentFile and
 * writes it back.
 */
#include "app/RecentFilesStore.h"

#include <QFile>
#include <QString>
#include <optional>

#include "gui/Settings.h"

namespace kelpo {

namespace {

const QString Group = QStringLiteral("RecentFiles");

// KeyOf("Kind", 3) gives "RecentFiles/Kind3".
QString KeyOf(const char* part, std::size_t number) {
    return Group + QLatin1Char('/') + QLatin1String(part) + QString::number(number);
}

} // namespace

std::vector<TRecentFile> ReadRecentFiles() {
    std::vector<TRecentFile> files;
    // Each number from 1 to MaxRecentFiles is tried, so a missing entry 2 does not hide entry 3.
    for (std::size_t number = 1; number <= MaxRecentFiles; ++number) {
        const std::optional<QString> name = ReadTextSetting(KeyOf("File", number));
        const std::optional<QString> kindName = ReadTextSetting(KeyOf("Kind", number));
        if (!name || !kindName) continue;
        const std::optional<TImageKind> kind = ImageKindNamed(kindName->toStdString());
        if (!kind) continue;
        TRecentFile file{QFile::encodeName(*name).toStdString(), *kind};
        // A base or disc path that cannot be read makes the entry one of another file.
        if (const std::optional<QString> base = ReadTextSetting(KeyOf("Base", number))) {
            bool isNumber = false;
            // The base is hex: "80010000" reads as 0x80010000, while "80G" fails and drops the
            // entry.
            file.Base = base->toUInt(&isNumber, 16);
            if (!isNumber) continue;
        }
        if (const std::optional<QString> path = ReadTextSetting(KeyOf("Path", number))) {
            file.DiscPath = path->toStdString();
            // A disc path that is present but empty also drops the entry.
            if (file.DiscPath.empty()) continue;
        }
        files.push_back(file);
    }
    return UsableRecentFiles(files);
}

void WriteRecentFiles(const std::vector<TRecentFile>& files) {
    // The group is removed first so that keys for higher numbers from a longer old list do not
    // linger.
    RemoveSettings(Group);
    std::size_t number = 0;
    for (const TRecentFile& file : UsableRecentFiles(files)) {
        ++number;
        WriteTextSetting(KeyOf("File", number),
                         QFile::decodeName(QByteArray::fromStdString(file.FileName)));
        WriteTextSetting(KeyOf("Kind", number),
                         QString::fromLatin1(std::string(ImageKindName(file.Kind)).c_str()));
        // A zero base and an empty disc path are not written; reading a missing key leaves that
        // field as TRecentFile's constructor set it.
        if (file.Base != 0)
            WriteTextSetting(KeyOf("Base", number), QString::number(file.Base, 16).toUpper());
        if (!file.DiscPath.empty())
            WriteTextSetting(KeyOf("Path", number), QString::fromStdString(file.DiscPath));
    }
}

void NoteRecentFile(const TRecentFile& file) {
    std::vector<TRecentFile> files = ReadRecentFiles();
    AddRecentFile(files, file);
    WriteRecentFiles(files);
}

} // namespace kelpo
