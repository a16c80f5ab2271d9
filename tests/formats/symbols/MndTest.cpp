// The SDK debugger's binary symbol file: every record kind of its layout read past, the
// names of labels and function starts taken, and any damage refusing the whole file.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SymbolTestFiles.h"
#include "formats/symbols/SymbolFormats.h"

namespace kelpo {
namespace {

using testing::NameLines;
using testing::ReadAs;
using testing::TMndBuilder;

using TLines = std::vector<std::string>;

// One record of every kind, in the order a compiler's output would have them; remembers
// where each record starts.
struct TEveryKind {
    TEveryKind() {
        auto next = [&](std::uint32_t value, std::uint8_t kind) -> TMndBuilder& {
            Starts.insert(File.Bytes.size());
            return File.Record(value, kind);
        };
        next(0x00000400, 0x01).Name("STACK_SIZE");
        next(0x80010000, 0x02).Name("main");
        next(0x80010000, 0x88).U32(1).Name("main.c");
        next(0x80010000, 0x8C)
            .U16(29)
            .U32(24)
            .U16(31)
            .U32(0x80000000)
            .U32(static_cast<std::uint32_t>(-4))
            .U32(12)
            .Name("main.c")
            .Name("main_fn");
        next(0x80010004, 0x80);
        next(0x80010008, 0x82).U8(2);
        next(0x8001000C, 0x84).U16(300);
        next(0x80010010, 0x86).U32(20);
        next(0x80010010, 0x90).U32(20);
        next(0x80010014, 0x92).U32(21);
        next(0x80010018, 0x8E).U32(22);
        next(0x80010018, 0x8A);
        next(0, 0x94).U16(2).U16(4).U32(4).Name("counter");
        next(0, 0x96).U16(2).U16(0x34).U32(64).U16(2).U32(4).U32(4).Name("tag").Name("grid");
        next(0x80100000, 0x98).U32(0x800).U32(1);
        next(1, 0x9A);
        next(0, 0x05).Name("five");
        next(0, 0x06).Name("six");
        next(0x8001001C, 0x02).Name("loop_top");
        Starts.insert(File.Bytes.size()); // the end is a boundary too
    }
    TMndBuilder File;
    std::set<std::size_t> Starts;
};

TEST(MndFile, LabelsAndFunctionStartsGiveNamesAndEveryOtherKindIsReadPast) {
    const TEveryKind every;
    const TParsedSymbols parsed = ReadAs(TSymbolFormat::Mnd, every.File.Bytes);
    EXPECT_EQ(parsed.Failure, "");
    EXPECT_EQ(parsed.SkippedCount, 0u);
    EXPECT_EQ(NameLines(parsed),
              (TLines{"80010000 main", "80010000 main_fn", "8001001C loop_top"}));
}

// A file cut between two records is a shorter file; cut inside a record, it is refused.
TEST(MndFile, EveryCutInsideARecordRefusesTheWholeFile) {
    const TEveryKind every;
    for (std::size_t length = 8; length < every.File.Bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(every.File.Bytes.begin(),
                                            every.File.Bytes.begin() + static_cast<long>(length));
        TParsedSymbols parsed;
        ParseMnd(cut, parsed);
        if (every.Starts.count(length)) {
            EXPECT_EQ(parsed.Failure, "");
            continue;
        }
        EXPECT_TRUE(parsed.Names.empty());
        EXPECT_NE(parsed.Failure.find("is cut off at the end of the file"), std::string::npos)
            << parsed.Failure;
        EXPECT_NE(parsed.Failure.find(" at offset 0x"), std::string::npos) << parsed.Failure;
    }
}

TEST(MndFile, DamageSaysWhatAndWhere) {
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        std::string Failure;
    } cases[] = {
        {"unknown kind",
         TMndBuilder().Record(0x80010000, 0x02).Name("main").Record(0, 0x42).U32(0).Bytes,
         "the record of kind 0x42 at offset 0x00000012 is of no known kind, and records carry "
         "no length to skip it"},
        {"name longer than what is left",
         TMndBuilder().Record(0x80010000, 0x02).U8(255).U8('m').Bytes,
         "the record of kind 0x02 at offset 0x00000008 is cut off at the end of the file"},
        {"huge count of dimensions",
         TMndBuilder().Record(0, 0x96).U16(0).U16(0).U32(0).U16(0xFFFF).U32(1).Bytes,
         "the record of kind 0x96 at offset 0x00000008 is cut off at the end of the file"},
        {"record head cut off", TMndBuilder().U32(0x80010000).Bytes,
         "the record at offset 0x00000008 is cut off at the end of the file"},
        {"version 2", {'M', 'N', 'D', 2, 0, 0, 0, 0}, "version 2; only version 1 is read"},
        {"header cut off", {'M', 'N', 'D', 1, 0}, "the header is cut off after 5 bytes"},
        {"magic only", {'M', 'N', 'D'}, "the header is cut off after 3 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TParsedSymbols parsed = ReadAs(TSymbolFormat::Mnd, c.Bytes);
        EXPECT_EQ(parsed.Failure, c.Failure);
        EXPECT_TRUE(parsed.Names.empty());
    }
}

// Names that could not be saved and read back are left out, each reported; the rest of
// a sound file is taken.
TEST(MndFile, UnusableNamesAreLeftOutOfASoundFile) {
    const TParsedSymbols parsed = ReadAs(TSymbolFormat::Mnd, TMndBuilder()
                                                                 .Record(0x80010000, 0x02)
                                                                 .Name("ma\nin")
                                                                 .Record(0x80010004, 0x02)
                                                                 .Name("two words")
                                                                 .Record(0x80010008, 0x02)
                                                                 .Name("")
                                                                 .Record(0x8001000C, 0x02)
                                                                 .Name("fine")
                                                                 .Bytes);
    EXPECT_EQ(parsed.Failure, "");
    EXPECT_EQ(NameLines(parsed), TLines{"8001000C fine"});
    EXPECT_EQ(parsed.Skipped, (TLines{": offset 0x00000008: name with a control character",
                                      ": offset 0x00000013: name with a space"}));
}

} // namespace
} // namespace kelpo
