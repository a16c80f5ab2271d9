// The user's own names and comments, and which of an image's three ranks of names shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/EffectiveNames.h"
#include "image/kinds/UserNames.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

// Every name must read back from a line "ADDRESS NAME" the same; the reasons are shown
// to the user, so they are checked word for word.
TEST(UserNames, NamesThatCouldNotBeReadBackAreRefusedWithTheReason) {
    const struct {
        std::uint32_t Address;
        std::string Name;
        const char* Problem;
    } cases[] = {
        {0x80010000, "main", ""},
        {0x80010000, "_Z4mainv", ""},
        {0x80010000, "x.y$z@1", ""},
        {0x80010000, "caf\xC3\xA9", ""}, // bytes above 127 are text
        {0, "zero", ""},
        {4, "0", ""},
        {0, "0", "\"0\" at address 0 is the placeholder of symbol files"},
        {0x80010000, "two words", "name with a space"},
        {0x80010000, "tab\there", "name with a control character"},
        {0x80010000, std::string("nul\0x", 5), "name with a control character"},
        {0x80010000, "cr\r", "name with a control character"},
        {0x80010000, "del\x7F", "name with a control character"},
        {0x80010000, "a,b", "name with \",\""},
        {0x80010000, "a;b", "name with \";\""},
        {0x80010000, ".byt:0010", "name beginning with \".\""},
        {0x80010000, std::string(1024, 'n'), ""},
        {0x80010000, std::string(1025, 'n'), "name longer than 1024 characters"},
        {0x80010000, std::string(65536, 'n'), "name longer than 1024 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.substr(0, 40));
        EXPECT_EQ(UserNameProblem(c.Address, c.Name), c.Problem);
        TUserNames names;
        EXPECT_EQ(names.SetName(c.Address, c.Name), c.Problem);
        const bool taken = std::string(c.Problem).empty();
        ASSERT_EQ(names.Name(c.Address) != nullptr, taken);
        if (taken) {
            EXPECT_EQ(*names.Name(c.Address), c.Name);
        }
        EXPECT_EQ(names.Dirty(), taken);
    }
    EXPECT_EQ(NameProblem(""), "empty name");
}

TEST(UserNames, CommentsTakeAnyTextOfOneLine) {
    TUserNames names;
    EXPECT_EQ(names.SetComment(0x10, "sets up the stack; then calls main, twice"), "");
    EXPECT_EQ(*names.Comment(0x10), "sets up the stack; then calls main, twice");
    EXPECT_EQ(names.SetComment(0x14, "line\nbreak"), "comment with a control character");
    EXPECT_EQ(names.SetComment(0x14, std::string(1025, 'c')),
              "comment longer than 1024 characters");
    EXPECT_EQ(names.Comment(0x14), nullptr);
    EXPECT_EQ(names.SetComment(0x10, ""), "");
    EXPECT_EQ(names.Comment(0x10), nullptr);
}

// Dirty means "something would be lost": only the user's own changes make it, a save
// clears it, and names read from a saved file leave it as it was.
TEST(UserNames, DirtyFollowsTheUsersChangesOnly) {
    TUserNames names;
    EXPECT_FALSE(names.Dirty());
    EXPECT_EQ(names.LoadName(0x100, "from_file"), "");
    EXPECT_EQ(names.LoadComment(0x100, "from file"), "");
    EXPECT_FALSE(names.Dirty());

    EXPECT_EQ(names.SetName(0x100, "from_file"), ""); // the same name again: no change
    EXPECT_FALSE(names.Dirty());
    EXPECT_EQ(names.SetName(0x200, ""), ""); // removing what is not there: no change
    EXPECT_FALSE(names.Dirty());
    EXPECT_EQ(names.SetName(0x100, "has space"), "name with a space");
    EXPECT_FALSE(names.Dirty());
    EXPECT_EQ(*names.Name(0x100), "from_file");

    EXPECT_EQ(names.SetName(0x100, "renamed"), "");
    EXPECT_TRUE(names.Dirty());
    names.MarkSaved();
    EXPECT_FALSE(names.Dirty());
    EXPECT_EQ(names.SetComment(0x100, ""), "");
    EXPECT_TRUE(names.Dirty());
    names.MarkSaved();
    EXPECT_EQ(names.SetName(0x100, ""), "");
    EXPECT_TRUE(names.Dirty());
    EXPECT_EQ(names.Name(0x100), nullptr);
    EXPECT_TRUE(names.Empty());
}

// The revision tells a window that shows names whether anything changed since it looked:
// every name or comment taken moves it, from the user or from a file; a refused text, the
// same text again and a removal of nothing leave it.
TEST(UserNames, RevisionMovesWithEveryChange) {
    TUserNames names;
    std::uint64_t seen = names.Revision();
    const auto moved = [&] {
        const bool changed = names.Revision() != seen;
        seen = names.Revision();
        return changed;
    };
    const struct {
        const char* What;
        std::function<std::string()> Edit;
        bool Moves;
    } steps[] = {
        {"name from a file", [&] { return names.LoadName(0x10, "a"); }, true},
        {"comment from a file", [&] { return names.LoadComment(0x10, "c"); }, true},
        {"same name from a file", [&] { return names.LoadName(0x10, "a"); }, false},
        {"user's name", [&] { return names.SetName(0x10, "b"); }, true},
        {"same name", [&] { return names.SetName(0x10, "b"); }, false},
        {"refused name", [&] { return names.SetName(0x10, "b c"); }, false},
        {"refused comment", [&] { return names.SetComment(0x10, "a\nb"); }, false},
        {"removed comment", [&] { return names.SetComment(0x10, ""); }, true},
        {"removed nothing", [&] { return names.SetComment(0x10, ""); }, false},
        {"removed name", [&] { return names.SetName(0x10, ""); }, true},
    };
    for (const auto& step : steps) {
        (void)step.Edit();
        EXPECT_EQ(moved(), step.Moves) << step.What;
    }
    names.MarkSaved();
    EXPECT_FALSE(moved()) << "a save changes no name";
}

// Lookups start where the previous one ended; whatever the order of lookups, renames and
// removals, they find what a plain search finds.
TEST(UserNames, LookupsAgreeWithASearchWhateverTheOrder) {
    std::mt19937 random(17);
    TUserNames names;
    std::map<std::uint32_t, std::string> expected;
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 5; ++i) {
            const std::uint32_t address = 0x80010000 + 4 * (random() % 40);
            // Built by appends: GCC 12's Release build misreads "n" + std::to_string(...) as an
            // overlapping copy.
            std::string name;
            if (random() % 3) {
                name = "n";
                name += std::to_string(random() % 100);
            }
            ASSERT_EQ(names.SetName(address, name), "");
            if (name.empty())
                expected.erase(address);
            else
                expected[address] = name;
        }
        std::vector<std::uint32_t> asked;
        for (std::uint32_t a = 0x80010000 - 8; a != 0x80010000 + 4 * 42; a += 4)
            asked.push_back(a);
        if (round % 3 == 1) std::reverse(asked.begin(), asked.end());
        if (round % 3 == 2) std::shuffle(asked.begin(), asked.end(), random);
        asked.push_back(0);
        asked.push_back(0xFFFFFFFF);
        for (const std::uint32_t address : asked) {
            const auto found = expected.find(address);
            const std::string* name = names.Name(address);
            ASSERT_EQ(name != nullptr, found != expected.end()) << round << " " << address;
            if (name) {
                ASSERT_EQ(*name, found->second);
            }
        }
    }
}

// The first address above one with a name of any rank or a comment, as a listing asks to
// know which lines it may skip: the same as a search over every kind, from any address, in
// rising runs as a listing asks and in any order, and 2^32 above the last.
TEST(UserNames, NextNamedAddressAgreesWithASearch) {
    std::mt19937 random(23);
    for (int round = 0; round < 40; ++round) {
        const std::vector<std::uint8_t> bytes(0x200, 0);
        TAcMemory image(0xFFFFFF00, bytes);
        std::set<std::uint32_t> named;
        const auto at = [&] {
            const std::uint32_t pick = random() % 5;
            return pick == 0 ? 0xFFFFFFFC - 4 * (random() % 3)
                             : (pick == 1 ? 4 * (random() % 3) : 0xFFFFFF00 + 4 * (random() % 128));
        };
        for (int i = 0; i < static_cast<int>(random() % 12); ++i) {
            const std::uint32_t address = at();
            switch (random() % 3) {
            case 0:
                ASSERT_EQ(image.UserNames.SetName(address, "own" + std::to_string(i)), "");
                break;
            case 1:
                ASSERT_EQ(image.UserNames.SetComment(address, "note " + std::to_string(i)), "");
                break;
            default:
                image.Symbols.Add(address, "sym" + std::to_string(i), "", TSymbolRank::Imported);
            }
            named.insert(address);
        }
        TNameFingers fingers(image);
        std::vector<std::uint32_t> asked;
        for (std::uint32_t a = 0xFFFFFEF0; a != 0x20; a += 4)
            asked.push_back(a);
        if (round % 2 == 1) std::shuffle(asked.begin(), asked.end(), random);
        for (const std::uint32_t address : asked) {
            const auto above = named.upper_bound(address);
            const std::uint64_t expected = above == named.end() ? std::uint64_t{1} << 32 : *above;
            EffectiveName(image, address, fingers);
            CommentAt(image, address, fingers);
            ASSERT_EQ(NextNamedAddress(image, address, fingers), expected)
                << round << " " << std::hex << address;
        }
    }
}

class ImageNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry point 0x80010000: "pc0" and "t_addr" both name it.
        const std::vector<std::uint8_t> text(0x100, 0x11);
        Image->LoadFromFile(Dir.Write("a.exe", MakePsxExe(0x80010000, 0x100, text, 0x80010000)));
        ASSERT_FALSE(Image->Failed);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> lines;
        ForEachEffectiveName(*Image, [&](const TEffectiveName& name) {
            lines.push_back(std::to_string(name.Address) + " " + std::string(name.Name) + " " +
                            std::string(name.Description) + " " +
                            std::to_string(static_cast<int>(name.Source)));
        });
        return lines;
    }
    TTempDir Dir;
    testing::TMessageRecorder Recorder;
    std::shared_ptr<TAcFilePSE> Image = std::make_shared<TAcFilePSE>();
};

TEST_F(ImageNames, TheUsersNameWinsThenTheLastImportedThenTheLastHeaderName) {
    const std::uint32_t entry = 0x80010000;
    EXPECT_EQ(EffectiveName(*Image, entry), "t_addr");
    Image->Symbols.Add(entry, "start", "game.map:3", TSymbolRank::Imported);
    Image->Symbols.Add(entry, "_start", "game.elf: ELF", TSymbolRank::Imported);
    EXPECT_EQ(EffectiveName(*Image, entry), "_start");
    EXPECT_EQ(Image->UserNames.SetName(entry, "boot"), "");
    EXPECT_EQ(EffectiveName(*Image, entry), "boot");
    // A later import does not hide the user's name; removing it shows the imported one.
    Image->Symbols.Add(entry, "later", "more.sym:1", TSymbolRank::Imported);
    EXPECT_EQ(EffectiveName(*Image, entry), "boot");
    EXPECT_EQ(Image->UserNames.SetName(entry, ""), "");
    EXPECT_EQ(EffectiveName(*Image, entry), "later");
    EXPECT_EQ(EffectiveName(*Image, entry + 4), "");
}

TEST_F(ImageNames, ReadAgainKeepsImportedAndOwnNamesInFrontAndTheBytesAlone) {
    const std::uint32_t entry = 0x80010000;
    Image->WriteByte(entry + 8, 0x5A);
    Image->Symbols.Add(entry, "main", "game.map:3", TSymbolRank::Imported);
    EXPECT_EQ(Image->UserNames.SetComment(entry + 4, "second word"), "");
    EXPECT_EQ(Image->UserNames.SetName(entry + 0xFC, "last_word"), "");
    Image->Load();
    EXPECT_EQ(Image->Symbols.Count(), 21); // ten header names twice and the imported one
    EXPECT_EQ(EffectiveName(*Image, entry), "main");
    EXPECT_EQ(CommentAt(*Image, entry + 4), "second word");
    EXPECT_EQ(EffectiveName(*Image, entry + 0xFC), "last_word");
    // The file's byte is back, marked as edited as before.
    EXPECT_EQ(Image->ReadByte(entry + 8), 0x11);
    EXPECT_TRUE(Image->IsModified(entry + 8));
}

TEST_F(ImageNames, EveryAddressIsListedOnceInAddressOrderWithTheNameThatWins) {
    // Header names at 0 (s_size, Saved*), 0x100 (t_size), 0x80010000 (pc0, t_addr).
    Image->Symbols.Add(0x80010000, "main", "game.map:3", TSymbolRank::Imported);
    Image->Symbols.Add(0x80010010, "helper", "game.map:4", TSymbolRank::Imported);
    EXPECT_EQ(Image->UserNames.SetName(0x80010010, "my_helper"), "");
    EXPECT_EQ(Image->UserNames.SetName(0x8000FFFC, "before_all"), "");
    EXPECT_EQ(Image->UserNames.SetName(0xFFFFFFFC, "at_the_top"), "");
    EXPECT_EQ(Image->UserNames.SetName(0, "own_zero"), "");
    const std::vector<std::string> expected = {
        "0 own_zero  0",
        "256 t_size Text Segment Size 2",
        "2147549180 before_all  0",
        "2147549184 main game.map:3 1",
        "2147549200 my_helper  0",
        "4294967292 at_the_top  0",
    };
    EXPECT_EQ(Listed(), expected);
}

} // namespace
} // namespace kelpo
