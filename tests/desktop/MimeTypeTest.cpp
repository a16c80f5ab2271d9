// The PS-X EXE file type as a file manager sees it: Qt's reader of the shared MIME database,
// over the folders KELPO_MIME_DATA_DIRS names (KELPO_MIME_EXE_NAMES says whether the type
// there claims *.exe names); and the installed icon.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

// Every typing check below compares against this type name.
const char* const PsxExeType = "application/x-psx-exe";

// The text is padded with zero bytes up to size, or cut down to size if longer. ("MZ\x90", 512)
// gives three bytes then 509 zeros; ("PS-X EX", 7) keeps exactly the seven characters.
std::vector<std::uint8_t> Bytes(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

// The file body is 0x800 zero bytes, so only the header built by MakePsxExe can mark it as the
// type.
std::vector<std::uint8_t> PsxExe() {
    return MakePsxExe(0x80010000u, 0x800, Bytes("", 0x800));
}

class MimeDatabase : public ::testing::Test {
protected:
    // Set once for the whole suite. Home is static, so the empty temporary folder lives until
    // TearDownTestSuite, and XDG_DATA_DIRS takes the folders the build names.
    static void SetUpTestSuite() {
        // Only the named folders: the user's own MIME folder stays out of it.
        Home = std::make_unique<TTempDir>();
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(Home->Path().string())));
        qputenv("XDG_DATA_DIRS", qgetenv("KELPO_MIME_DATA_DIRS"));
    }
    static void TearDownTestSuite() { Home.reset(); }
    // True only when the variable is exactly "1"; if it is unset or has any other value, the cases
    // use IsPsxExe.
    static bool ExeNames() { return qEnvironmentVariable("KELPO_MIME_EXE_NAMES") == "1"; }

    static inline std::unique_ptr<TTempDir> Home;
    // A fresh folder for each test, holding the files it types.
    TTempDir Folder;
};

// Each case carries both outcomes, and the test picks one by ExeNames().
struct TTypingCase {
    const char* Why;
    const char* Name;
    std::vector<std::uint8_t> Content;
    bool IsPsxExe;          // without the *.exe name
    bool IsPsxExeByExeName; // with it
};

// The magic counts only at byte 0 and only in the exact case. A *.exe name alone gives the type
// only when ExeNames() is set, and MZ content keeps its Windows type either way.
TEST_F(MimeDatabase, FilesAreTypedByMagicThenName) {
    const TTypingCase cases[] = {
        {"the magic alone, under a name of no type", "game.bin", PsxExe(), true, true},
        {"the magic alone, under a disc's file name", "SLUS_012.34", PsxExe(), true, true},
        {"a console program named as Windows programs are", "GAME.EXE", PsxExe(), false, true},
        {"the same in lower case", "main.exe", PsxExe(), false, true},
        {"a Windows program keeps its type", "setup.exe", Bytes("MZ\x90", 512), false, false},
        {"a *.exe that is neither stays a Windows program's", "plain.exe", Bytes("text", 64), false,
         false},
        {"the magic cut short", "short.bin", Bytes("PS-X EX", 7), false, false},
        {"the magic one byte late", "late.bin", Bytes(" PS-X EXE", 2048), false, false},
        {"the magic in the wrong case", "case.bin", Bytes("ps-x exe", 2048), false, false},
        {"the console's own extension", "demo.psx", Bytes("", 64), true, true},
    };
    const QMimeDatabase database;
    // Fails once, naming the searched folders, rather than letting every case fail when the type
    // is missing from the database.
    ASSERT_TRUE(database.mimeTypeForName(PsxExeType).isValid())
        << "the type is not in the database of " << qgetenv("XDG_DATA_DIRS").toStdString();
    for (const TTypingCase& c : cases) {
        const std::string path = Folder.Write(c.Name, c.Content);
        const QMimeType type = database.mimeTypeForFile(QString::fromStdString(path));
        EXPECT_EQ(type.name() == PsxExeType, ExeNames() ? c.IsPsxExeByExeName : c.IsPsxExe)
            << c.Why << ": " << c.Name << " is typed " << type.name().toStdString();
    }
}

TEST_F(MimeDatabase, ContentWithoutANameIsTypedByMagic) {
    const QMimeDatabase database;
    const std::vector<std::uint8_t> exe = PsxExe();
    const QByteArray data(reinterpret_cast<const char*>(exe.data()),
                          static_cast<qsizetype>(exe.size()));
    EXPECT_EQ(database.mimeTypeForData(data).name(), PsxExeType);
    // mid(1) drops the first byte, so the magic no longer starts at offset 0 and must not match.
    EXPECT_NE(database.mimeTypeForData(data.mid(1)).name(), PsxExeType);
    const QMimeType type = database.mimeTypeForName(PsxExeType);
    EXPECT_EQ(type.comment(), QStringLiteral("PlayStation executable"));
    EXPECT_EQ(type.genericIconName(), QStringLiteral("application-x-executable"));
}

// The icon is drawn at any size from its outline: a well-formed SVG picture on a square.
TEST(InstalledIcon, IsAWellFormedSquareSvg) {
    QFile icon(qEnvironmentVariable("KELPO_INSTALL_PREFIX") +
               QStringLiteral("/share/icons/hicolor/scalable/apps/") +
               qEnvironmentVariable("KELPO_APP_ID") + QStringLiteral(".svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly)) << icon.fileName().toStdString();
    QXmlStreamReader reader(&icon);
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), QStringLiteral("svg"));
    EXPECT_EQ(reader.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    // The viewBox is split on single spaces into four fields. Width and height are compared as
    // text, so "100" and "100.0" would count as different.
    const QStringList box = reader.attributes().value("viewBox").toString().split(' ');
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[2], box[3]) << "the picture is not square";
    // Reads to the end, so a well-formedness error anywhere in the file shows in hasError.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError())
        << reader.errorString().toStdString() << " at line " << reader.lineNumber();
}

} // namespace
} // namespace kelpo
