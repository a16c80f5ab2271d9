// "Save Symbols" and loading the file again: the same names and comments come back, the
// user's as the user's, and the file stays one that the debugging emulators can read.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "SymbolTestFiles.h"
#include "formats/symbols/Import.h"
#include "formats/symbols/SaveSymbols.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/EffectiveNames.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::FixturePath;
using testing::MakePsxExe;
using testing::ReadFile;
using testing::TTempDir;

constexpr std::uint32_t Base = 0x80010000;

class SaveSymbols : public ::testing::Test {
protected:
    std::shared_ptr<TAcFilePSE> NewImage() {
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(Exe);
        EXPECT_FALSE(image->Failed);
        return image;
    }
    // Every name that shows, with where it comes from, and every comment.
    static std::map<std::uint32_t, std::string> Shown(const TAccess& image) {
        std::map<std::uint32_t, std::string> shown;
        ForEachEffectiveName(image, [&](const TEffectiveName& name) {
            shown[name.Address] =
                std::string(name.Name) + (name.Source == TNameSource::User ? " (own)" : "");
        });
        for (const auto& [address, comment] : image.UserNames.AllComments())
            shown[address] += " ; " + comment;
        return shown;
    }
    void GiveOwnNames(TAccess& image) {
        ASSERT_EQ(image.UserNames.SetName(Base, "boot"), "");
        ASSERT_EQ(image.UserNames.SetName(0, "zero_page"), "");
        ASSERT_EQ(image.UserNames.SetName(0xFFFFFFFC, "caf\xC3\xA9_" + std::string(1000, 'n')), "");
        ASSERT_EQ(image.UserNames.SetComment(Base, "sets up the stack;  then calls main  "), "");
        ASSERT_EQ(image.UserNames.SetComment(Base + 0x44, "the title, \"KELPO!!\""), "");
        ASSERT_EQ(image.UserNames.SetComment(0x00000004, ";@80010000 looks like one of ours"), "");
    }

    TTempDir Dir;
    testing::TMessageRecorder Recorder;
    std::string Exe = Dir.Write("game.exe", MakePsxExe(Base, 0x100, {}, Base));
    std::string Saved = (Dir.Path() / "mine.sym").string();
};

TEST_F(SaveSymbols, TheFileHoldsTheUsersNamesAndCommentsInOrder) {
    auto image = NewImage();
    ASSERT_TRUE(ImportSymbolFile(*image, FixturePath("game.map")).Imported);
    ASSERT_EQ(image->UserNames.SetName(Base + 0x1C, "my_add"), "");
    ASSERT_EQ(image->UserNames.SetName(Base, "boot"), "");
    ASSERT_EQ(image->UserNames.SetComment(Base + 0x1C, "adds a0"), "");
    SaveSymbolFile(Saved, *image, false);
    EXPECT_EQ(ReadFile(Saved),
              ";@kelpo: the user's own names and comments; \";@ADDRESS text\" is a comment\r\n"
              "80010000 boot\r\n"
              "8001001C my_add\r\n"
              ";@8001001C adds a0\r\n");
    // With the imported names, each address without a name of the user's.
    SaveSymbolFile(Saved, *image, true);
    EXPECT_EQ(ReadFile(Saved),
              ";@kelpo: the user's own names and comments; \";@ADDRESS text\" is a comment\r\n"
              "80010000 boot\r\n"
              "8001001C my_add\r\n"
              ";@8001001C adds a0\r\n"
              ";@imported\r\n"
              "80010040 score\r\n"
              "80010050 frame_buffer\r\n");
}

TEST_F(SaveSymbols, SavingAndLoadingGivesTheSameNamesAndComments) {
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported ? "with imported names" : "the user's own only");
        auto image = NewImage();
        ASSERT_TRUE(ImportSymbolFile(*image, FixturePath("program.elf")).Imported);
        GiveOwnNames(*image);
        ASSERT_TRUE(image->UserNames.Dirty());
        SaveSymbolFile(Saved, *image, imported);
        EXPECT_FALSE(image->UserNames.Dirty());

        auto again = NewImage();
        // Without the imported names in the file, the new image imports them anew.
        if (!imported) {
            ASSERT_TRUE(ImportSymbolFile(*again, FixturePath("program.elf")).Imported);
        }
        const TImportOutcome outcome = ImportSymbolFile(*again, Saved);
        EXPECT_TRUE(outcome.Imported) << outcome.Message;
        EXPECT_EQ(outcome.Skipped, 0u) << outcome.Message;
        EXPECT_EQ(Shown(*again), Shown(*image));
        EXPECT_EQ(again->UserNames.AllNames(), image->UserNames.AllNames());
        EXPECT_EQ(again->UserNames.AllComments(), image->UserNames.AllComments());
        EXPECT_FALSE(again->UserNames.Dirty());
    }
}

// Files found by fuzzing whose names did not come back the same from a saved file.
TEST_F(SaveSymbols, ImportedFilesComeBackTheSameFromASavedFile) {
    const std::string found[] = {
        // nm output naming address 0 "0", which address lists read as their placeholder.
        "A6\t0\t" + std::string(46, '\xF9') + "0\tf vvvvV\t0\n0\td 0\t",
    };
    for (const std::string& text : found) {
        SCOPED_TRACE(::testing::PrintToString(text));
        TAcMemory image;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        const TImportOutcome outcome = ImportSymbols(image, {bytes, text.size()}, "found");
        ASSERT_TRUE(outcome.Imported) << outcome.Message;
        SaveSymbolFile(Saved, image, true);
        TAcMemory again;
        const TImportOutcome reread = ImportSymbolFile(again, Saved);
        EXPECT_TRUE(reread.Imported) << reread.Message;
        EXPECT_EQ(reread.Skipped, 0u) << reread.Message;
        EXPECT_EQ(Shown(again), Shown(image));
    }
}

// The debugging emulators take every line "ADDRESS NAME" and skip lines beginning with
// ";": read that way, the file gives each address one name.
TEST_F(SaveSymbols, OtherReadersSeeOneNamePerAddress) {
    auto image = NewImage();
    ASSERT_TRUE(ImportSymbolFile(*image, FixturePath("program.elf")).Imported);
    GiveOwnNames(*image);
    SaveSymbolFile(Saved, *image, true);
    std::map<std::string, std::string> names;
    std::istringstream lines(ReadFile(Saved));
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        if (line.front() == ';') continue;
        const std::size_t space = line.find(' ');
        ASSERT_EQ(space, 8u) << line;
        EXPECT_TRUE(names.emplace(line.substr(0, 8), line.substr(9, line.size() - 10)).second)
            << line;
    }
    EXPECT_EQ(names["80010000"], "boot");
    EXPECT_EQ(names["8001001C"], "add_score");
    EXPECT_EQ(names.size(), 8u); // 3 of the user's, 5 imported: main gave way to boot
}

TEST_F(SaveSymbols, AFailedSaveLeavesTheFileAndTheDirtyStateAsTheyWere) {
    auto image = NewImage();
    GiveOwnNames(*image);
    std::filesystem::create_directory(Saved);
    EXPECT_THROW(SaveSymbolFile(Saved, *image, false), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(Saved));
    EXPECT_TRUE(image->UserNames.Dirty());
}

} // namespace
} // namespace kelpo
