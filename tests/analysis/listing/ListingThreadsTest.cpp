// The listing built by two threads, chunk by chunk, is the listing built line by line on
// one: random images of every kind and size, ranges that wrap past 0xFFFFFFFF, every
// decoding option, every alignment, names and comments, chunks as short as one line (so
// that the annotations' neighbouring words cross every boundary between chunks). A write
// that fails stops the worker and is reported as it is on one thread.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>

#include "analysis/listing/Listing.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "r3000/decoder/R3000.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

const TDecodingOptions EveryOption{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
const TDecodingOptions OptionSets[] = {
    {}, EveryOption, {.Names = true}, {.Bios = true}, {.Pairs = true, .Names = true},
};

// Words of code the annotations look at (BIOS calls, address pairs, jumps to names)
// among random ones.
std::vector<std::uint8_t> CodeLikeBytes(std::size_t size, std::mt19937& random) {
    static constexpr std::uint32_t Patterns[] = {
        0x240A00A0, 0x0140F809, 0x24090031, // A(31h) qsort through t2
        0x3C048001, 0x24840010,             // LUI a0; ADDIU a0, a0, 0x10
        0x0C004000,                         // JAL 0x80010000
        0x24040001, 0x0000000C,             // SYSCALL 1
        0x00000000,
    };
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t at = 0; at < size; at += 4) {
        const std::uint32_t word =
            random() % 2 ? Patterns[random() % std::size(Patterns)] : random();
        for (std::size_t i = 0; i < 4 && at + i < size; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    return bytes;
}

// Names at some words, as imported, header and the user's own, and comments.
void AddNames(TAccess& image, std::mt19937& random, std::uint32_t count) {
    const std::uint32_t span = image.HighAddress - image.LowAddress + 1;
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint32_t address = image.LowAddress + (span ? random() % span : 0);
        image.Symbols.Add(address, "name_" + std::to_string(n), "",
                          n % 3 ? TSymbolRank::Imported : TSymbolRank::Header);
        if (n % 5 == 0) {
            EXPECT_EQ(image.UserNames.SetName(address, "own" + std::to_string(n)), "");
        }
        if (n % 7 == 0) {
            EXPECT_EQ(image.UserNames.SetComment(address, "note " + std::to_string(n)), "");
        }
    }
    // Targets of the JAL and the pair in CodeLikeBytes.
    image.Symbols.Add(0x80010000, "main", "");
    image.Symbols.Add(0x80010010, "table", "");
}

std::string Listed(const TAccess& image, std::uint32_t alignment, const TDecodingOptions& options,
                   const TListingPlan& plan, const TTempDir& dir) {
    const std::string name = (dir.Path() / "listing.txt").string();
    TR3000 decoder;
    TTextFileWriter out;
    out.Rewrite(name);
    WriteListing(out, image, decoder, alignment, options, plan);
    out.Close();
    return testing::ReadFile(name);
}

void ExpectSameOnTwoThreads(const TAccess& image, const TTempDir& dir) {
    for (const TDecodingOptions& options : OptionSets)
        for (std::uint32_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE(::testing::Message()
                         << "alignment " << alignment << ", options " << options.Gte << options.Bios
                         << options.Pairs << options.Names);
            const std::string one = Listed(image, alignment, options, {.Threads = 1}, dir);
            for (const std::uint32_t chunkLines : {1U, 2U, 3U, 7U, 64U}) {
                SCOPED_TRACE(chunkLines);
                ASSERT_EQ(Listed(image, alignment, options,
                                 {.Threads = 2, .ChunkLines = chunkLines}, dir),
                          one);
            }
            // What WriteListing chooses by itself.
            ASSERT_EQ(Listed(image, alignment, options, {}, dir), one);
        }
}

class ListingThreads : public ::testing::Test {
protected:
    TTempDir Dir;
    testing::TMessageRecorder Messages;
    std::mt19937 Random{16};
};

TEST_F(ListingThreads, RawImagesOfEverySmallSizeAndSomeLarger) {
    for (const std::size_t size : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 61, 257, 1001}) {
        SCOPED_TRACE(size);
        TAcFile image;
        image.LoadFromFile(Dir.Write("raw.bin", CodeLikeBytes(size, Random)));
        ASSERT_FALSE(image.Failed);
        AddNames(image, Random, static_cast<std::uint32_t>(size / 8));
        ExpectSameOnTwoThreads(image, Dir);
    }
}

TEST_F(ListingThreads, PsxExesWhoseRangeWrapsPastTheTop) {
    const struct {
        std::uint32_t Load;
        std::uint32_t TextSize;
    } cases[] = {
        {0xFFFFFFF0, 64}, {0xFFFFFFFE, 7}, {0xFFFFFF01, 255},  {0xFFFFFFFD, 0},
        {0xFFFFFFFF, 5},  {0x80010000, 3}, {0x80010000, 1000}, {0x7FFFFFF0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << "load 0x" << c.Load << ", size 0x" << c.TextSize);
        TAcFilePSE image;
        image.LoadFromFile(Dir.Write(
            "psx.exe", testing::MakePsxExe(c.Load, c.TextSize, CodeLikeBytes(c.TextSize, Random))));
        ASSERT_FALSE(image.Failed);
        AddNames(image, Random, c.TextSize / 8 + 1);
        ExpectSameOnTwoThreads(image, Dir);
    }
}

// A RAM dump with names, on the default plan, which takes two threads on a machine that
// has two processors, and with chunks that end at odd places.
TEST_F(ListingThreads, RamDumpWithEveryOption) {
    TAcRamDump image;
    image.LoadFromFile(Dir.Write("ram.bin", CodeLikeBytes(RamDumpSizes[0], Random)));
    ASSERT_FALSE(image.Failed);
    AddNames(image, Random, 20'000);
    const std::string one = Listed(image, 1, EveryOption, {.Threads = 1}, Dir);
    ASSERT_TRUE(one.ends_with("\r\n"));
    EXPECT_EQ(Listed(image, 1, EveryOption, {}, Dir), one);
    EXPECT_EQ(Listed(image, 1, EveryOption, {.Threads = 2, .ChunkLines = 9'999}, Dir), one);
}

// A full disk stops the listing at the first write, on two threads as on one; a file
// that fills up keeps the listing's first part.
TEST_F(ListingThreads, FailedWritesAreReportedAsOnOneThread) {
    TAcFile image;
    image.LoadFromFile(Dir.Write("raw.bin", CodeLikeBytes(400'000, Random)));
    for (const unsigned threads : {1U, 2U}) {
        SCOPED_TRACE(threads);
        TR3000 decoder;
        TTextFileWriter out;
        out.Rewrite("/dev/full");
        try {
            WriteListing(out, image, decoder, 0, EveryOption,
                         {.Threads = threads, .ChunkLines = 100});
            out.Close();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode, IoDiskFull);
            EXPECT_STREQ(error.what(), "Disk full");
        }
    }

    const std::string complete = Listed(image, 0, EveryOption, {.Threads = 1}, Dir);
    const std::string name = (Dir.Path() / "limited.txt").string();
    constexpr rlim_t limit = 300'000;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousAction = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string errorText;
    try {
        TR3000 decoder;
        TTextFileWriter out;
        out.Rewrite(name);
        WriteListing(out, image, decoder, 0, EveryOption, {.Threads = 2, .ChunkLines = 1'000});
        out.Close();
    } catch (const EInOutError& error) {
        errorText = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousAction);
    EXPECT_EQ(errorText, "Disk full");
    const std::string written = testing::ReadFile(name);
    EXPECT_EQ(written.size(), limit);
    EXPECT_EQ(written, complete.substr(0, written.size()));
}

} // namespace
} // namespace kelpo
