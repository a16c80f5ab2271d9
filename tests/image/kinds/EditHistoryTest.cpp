// Undo and redo: one user action at a time, over every image kind; an undone byte gets
// back its old value and its old modified flag, and Read Again clears the history.

#include <gtest/gtest.h>

#include <stdexcept>

#include "image/kinds/EditAction.h"
#include "image/kinds/EditedBytes.h"
#include "support/ImageKinds.h"

namespace kelpo {
namespace {

using testing::TKindFile;
using testing::TTempDir;

// The file's bytes at Base + i are 0x10 + i.
std::vector<std::uint8_t> Text() {
    // Sixty-four bytes keep every file value at or below 0x4F, so the typed 0xAA-style bytes
    // always differ from the file. The zeros of a NOP differ as well, while typing 0x12 at offset
    // 2 deliberately matches it.
    std::vector<std::uint8_t> text(64);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<std::uint8_t>(0x10 + i);
    return text;
}

// Typed over all four image kinds. SetUp writes and loads the file once; tests that need a clean
// start per case load it again from the same path.
template <typename TImage> class EditHistoryOfKind : public ::testing::Test {
protected:
    static constexpr std::uint32_t Base = TKindFile<TImage>::Base;
    void SetUp() override {
        Image->LoadFromFile(Dir.Write("image.bin", TKindFile<TImage>::Make(Text())));
        ASSERT_FALSE(Image->Failed);
    }
    TTempDir Dir;
    std::shared_ptr<TImage> Image = std::make_shared<TImage>();
};

using Kinds = ::testing::Types<TAcFile, TAcFilePSE, TAcRamDump, TAcElf>;
TYPED_TEST_SUITE(EditHistoryOfKind, Kinds);

// Run turns each op into one call. PastEnd ignores Offset and writes one past HighAddress, and Nop
// writes four zero bytes in one EditBytes call, so it is a single action.
enum class TOp { Type, PastEnd, Nop, Restore, Undo, Redo, ReadAgain };

struct TStep {
    TOp Op;
    std::uint32_t Offset = 0; // from Base
    std::uint32_t Value = 0;  // the byte typed, or the count restored
};

// The file's bytes at Base..Base+5 as Text makes them. Sequences compares IsEdited against these
// values, not against the modified flags.
constexpr std::uint8_t Orig[6] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

struct TSequence {
    const char* Name;
    std::vector<TStep> Steps;
    std::vector<std::uint8_t> Values; // at Base .. Base + 5 afterwards
    const char* Flags;                // "M" where the modified flag is set
    // Expected CanUndo and CanRedo once every step of the row has run.
    bool CanUndo, CanRedo;
};

// Each row starts from a freshly loaded image. For example, in the Restore row: 0xAA is typed at
// 1, a NOP zeroes 2..5, then 4 bytes are restored from 0. Bytes 0..3 get the file's values with no
// flag, while 4 and 5 stay zero and flagged.
const TSequence Sequences[] = {
    {"a typed byte undone gets its value and flag back",
     {{TOp::Type, 0, 0xAA}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     true},
    {"and comes again with redo",
     {{TOp::Type, 0, 0xAA}, {TOp::Undo}, {TOp::Redo}},
     {0xAA, 0x11, 0x12, 0x13, 0x14, 0x15},
     "M-----",
     true,
     false},
    {"two actions on one byte go back one at a time",
     {{TOp::Type, 0, 0xAA}, {TOp::Type, 0, 0xBB}, {TOp::Undo}},
     {0xAA, 0x11, 0x12, 0x13, 0x14, 0x15},
     "M-----",
     true,
     true},
    {"a NOP over a word is one action",
     {{TOp::Nop, 0}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     true},
    {"a NOP replayed",
     {{TOp::Nop, 0}, {TOp::Undo}, {TOp::Redo}},
     {0x00, 0x00, 0x00, 0x00, 0x14, 0x15},
     "MMMM--",
     true,
     false},
    {"Restore Original puts the file's bytes back and clears their flags",
     {{TOp::Type, 1, 0xAA}, {TOp::Nop, 2}, {TOp::Restore, 0, 4}},
     {0x10, 0x11, 0x12, 0x13, 0x00, 0x00},
     "----MM",
     true,
     false},
    {"a restore is taken back as one action",
     {{TOp::Type, 1, 0xAA}, {TOp::Nop, 2}, {TOp::Restore, 0, 4}, {TOp::Undo}},
     {0x10, 0xAA, 0x00, 0x00, 0x00, 0x00},
     "-MMMMM",
     true,
     true},
    {"a restore clears the flag of a byte typed with its own value",
     {{TOp::Type, 2, 0x12}, {TOp::Restore, 2, 1}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     true,
     false},
    {"and its undo sets that flag again",
     {{TOp::Type, 2, 0x12}, {TOp::Restore, 2, 1}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "--M---",
     true,
     true},
    {"a restore that changes nothing is no action",
     {{TOp::Restore, 0, 6}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     false},
    {"a new action after an undo drops what could be redone",
     {{TOp::Type, 0, 0xAA}, {TOp::Undo}, {TOp::Type, 1, 0xBB}, {TOp::Redo}},
     {0x10, 0xBB, 0x12, 0x13, 0x14, 0x15},
     "-M----",
     true,
     false},
    {"undo and redo with nothing to take change nothing",
     {{TOp::Undo}, {TOp::Redo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     false},
    {"Read Again clears the history and keeps the flags",
     {{TOp::Type, 0, 0xAA}, {TOp::ReadAgain}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "M-----",
     false,
     false},
    {"a byte flagged before an action keeps its flag when the action is undone",
     {{TOp::Type, 0, 0xAA}, {TOp::ReadAgain}, {TOp::Type, 0, 0xBB}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "M-----",
     false,
     true},
    {"typing what a flagged byte already holds is no action",
     {{TOp::Type, 0, 0xAA}, {TOp::Type, 0, 0xAA}, {TOp::Undo}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     true},
    {"a write past the range is no action",
     {{TOp::PastEnd, 0, 0xAA}},
     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
     "------",
     false,
     false},
    {"everything undone, then everything redone",
     {{TOp::Type, 0, 0xA0},
      {TOp::Type, 1, 0xA1},
      {TOp::Nop, 2},
      {TOp::Undo},
      {TOp::Undo},
      {TOp::Undo},
      {TOp::Redo},
      {TOp::Redo},
      {TOp::Redo}},
     {0xA0, 0xA1, 0x00, 0x00, 0x00, 0x00},
     "MMMMMM",
     true,
     false},
};

// Value is cut to one byte when typed but used whole as the count for Restore. The results of Undo
// and Redo are dropped, so a step with nothing to take simply changes nothing.
template <typename TImage> void Run(TImage& image, std::uint32_t base, const TStep& step) {
    const std::uint32_t address = base + step.Offset;
    const std::uint8_t typed[] = {static_cast<std::uint8_t>(step.Value)};
    const std::uint8_t nop[4] = {};
    switch (step.Op) {
    case TOp::Type:
        EditBytes(image, address, typed);
        break;
    case TOp::PastEnd:
        EditBytes(image, image.HighAddress + 1, typed);
        break;
    case TOp::Nop:
        EditBytes(image, address, nop);
        break;
    case TOp::Restore:
        RestoreOriginal(image, address, step.Value);
        break;
    case TOp::Undo:
        image.Undo();
        break;
    case TOp::Redo:
        image.Redo();
        break;
    case TOp::ReadAgain:
        image.Load();
        break;
    }
}

// The shared fixture image is not used here. Each sequence gets its own image loaded from
// image.bin, so no flags or history leak from one row into the next.
TYPED_TEST(EditHistoryOfKind, Sequences) {
    for (const TSequence& sequence : Sequences) {
        SCOPED_TRACE(sequence.Name);
        auto image = std::make_shared<TypeParam>();
        image->LoadFromFile((this->Dir.Path() / "image.bin").string());
        const std::uint32_t base = this->Base;
        for (const TStep& step : sequence.Steps)
            Run(*image, base, step);
        for (std::uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(image->ReadByte(base + i), sequence.Values[i]) << "byte " << i;
            EXPECT_EQ(image->IsModified(base + i), sequence.Flags[i] == 'M') << "flag " << i;
            // A byte can be flagged and still not edited. After Read Again, for example, byte 0
            // holds 0x10 with flag M, and IsEdited must be false.
            EXPECT_EQ(image->IsEdited(base + i), sequence.Values[i] != Orig[i]) << "edited " << i;
        }
        EXPECT_EQ(image->CanUndo(), sequence.CanUndo);
        EXPECT_EQ(image->CanRedo(), sequence.CanRedo);
        // After any sequence, one address past the range still reads 0.
        EXPECT_EQ(image->ReadByte(image->HighAddress + 1), 0);
    }
}

// OriginalByte follows the file as last loaded, not as first loaded, and Load discards the
// history.
TYPED_TEST(EditHistoryOfKind, OriginalBytesAreTheFilesAsLastLoaded) {
    TAccess& image = *this->Image;
    const std::uint32_t base = this->Base;
    const std::uint8_t typed[] = {0x99};
    EditBytes(image, base + 3, typed);
    EXPECT_EQ(image.OriginalByte(base + 3), 0x13);
    EXPECT_TRUE(HasEdits(image));

    // The file changes on disk; after Read Again the edit is gone and the new bytes count.
    std::vector<std::uint8_t> text = Text();
    // Writing 0x99 at offset 3 makes the file equal the earlier edit. After Load that byte is
    // therefore not edited, but it keeps its modified flag because loads never clear flags.
    text[3] = 0x99;
    text[4] = 0x77;
    this->Dir.Write("image.bin", TKindFile<TypeParam>::Make(text));
    image.Load();
    EXPECT_EQ(image.OriginalByte(base + 4), 0x77);
    EXPECT_FALSE(image.IsEdited(base + 3));
    EXPECT_TRUE(image.IsModified(base + 3));
    EXPECT_FALSE(HasEdits(image));
    EXPECT_FALSE(image.CanUndo());
}

// The action leaves scope by a throw after two writes. Both bytes must get back their file values
// and cleared flags, and no undo step may remain.
TYPED_TEST(EditHistoryOfKind, AnActionDroppedByAnErrorPutsItsBytesBack) {
    TAccess& image = *this->Image;
    const std::uint32_t base = this->Base;
    try {
        TEditAction action(image);
        action.Write(base, 0xAA);
        action.Write(base + 1, 0xBB);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(image.ReadByte(base), 0x10);
    EXPECT_EQ(image.ReadByte(base + 1), 0x11);
    EXPECT_FALSE(image.IsModified(base));
    EXPECT_FALSE(image.CanUndo());
}

// moved() reports whether EditRevision changed since the last check and then records the new
// value. No-op edits and an Undo with an empty history must leave it unchanged, while Load must
// move it.
TYPED_TEST(EditHistoryOfKind, TheRevisionMovesWithEveryChangeOfTheHistory) {
    TAccess& image = *this->Image;
    const std::uint8_t typed[] = {0x42};
    std::uint64_t seen = image.EditRevision();
    auto moved = [&] {
        const bool changed = image.EditRevision() != seen;
        seen = image.EditRevision();
        return changed;
    };
    EditBytes(image, this->Base, typed);
    EXPECT_TRUE(moved());
    EditBytes(image, this->Base, typed); // no change: no action
    EXPECT_FALSE(moved());
    image.Undo();
    EXPECT_TRUE(moved());
    image.Undo(); // nothing left
    EXPECT_FALSE(moved());
    image.Redo();
    EXPECT_TRUE(moved());
    image.Load();
    EXPECT_TRUE(moved());
}

// half is just over half the limit, so two such steps exceed it and the older one is dropped. Say
// the limit is 10: half is 6, and 6 + 6 = 12 > 10.
TEST(EditHistory, KeepsAtMostItsLimitButAlwaysTheLatestAction) {
    TEditHistory history;
    const std::size_t half = MaxHistoryChanges / 2 + 1;
    history.Record(TEditStep(half));
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Record(TEditStep(half));
    EXPECT_EQ(history.UndoCount(), 1u); // the first went to make room
    // A single step larger than the whole limit is still kept, alone.
    history.Record(TEditStep(MaxHistoryChanges + 1));
    EXPECT_EQ(history.UndoCount(), 1u);
    ASSERT_NE(history.Back(), nullptr);
    // Back returns the latest step, and the expected RedoCount of 1 shows it stays redoable. The
    // two small records after it then fill the undo side and empty the redo side.
    EXPECT_EQ(history.RedoCount(), 1u);
    history.Record(TEditStep(3));
    history.Record(TEditStep(3));
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.RedoCount(), 0u);
}

} // namespace
} // namespace kelpo
