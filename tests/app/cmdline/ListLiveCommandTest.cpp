// kelpo-list --gdb as a script runs it, against the tests' fake stub on 127.0.0.1: the
// range read once and listed as the core lists those bytes at that address, the target
// left running as it was found, and a stub that cannot be read told on standard error.

#include <gtest/gtest.h>

#include "analysis/listing/Listing.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/AcMemory.h"
#include "r3000/decoder/R3000.h"
#include "support/FakeGdbStub.h"
#include "support/ProgramRun.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;
using testing::TTempDir;

constexpr std::uint32_t Base = 0x80000000;

using TRun = testing::TProgramRun;

TRun RunLister(const TTempDir& dir, const std::vector<std::string>& arguments) {
    TRun run = testing::RunProgram(KELPO_LIST_PROGRAM, arguments, dir.Path().string());
    if (run.Status < 0) ADD_FAILURE() << run.Err;
    return run;
}

// The listing the core writes for these bytes at that address.
std::string CoreListing(std::uint32_t first, const std::vector<std::uint8_t>& bytes,
                        const TTempDir& dir) {
    TAcMemory image(first, bytes);
    TR3000 decoder;
    const std::string name = (dir.Path() / "core.txt").string();
    SaveListing(name, image, decoder, 0, {});
    return testing::ReadFile(name);
}

std::vector<std::uint8_t> Code(std::size_t size) {
    // ADDIU sp, sp, -0x18; JAL 0x80012340; NOP; "Kelpo!!!", over and over.
    const std::uint8_t words[] = {0xE8, 0xFF, 0xBD, 0x27, 0xD0, 0x48, 0x00, 0x0C, 0, 0, 0, 0,
                                  'K',  'e',  'l',  'p',  'o',  '!',  '!',  '!'};
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = words[i % sizeof(words)];
    return bytes;
}

TEST(ListLiveCommand, ListsTheRangeAsTheCoreListsItsBytesAndLeavesTheTargetAsFound) {
    TTempDir dir;
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "found running" : "found stopped");
        TFakeGdbStub stub(Base, 0x20000);
        stub.SetMemory(Base, Code(0x20000));
        stub.SetRunning(running);
        const std::string where = stub.Endpoint().Name();
        const TRun run = RunLister(dir, {"--gdb", where, "--range", "0x80010004,0x1000"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, CoreListing(Base + 0x10004, stub.Memory(Base + 0x10004, 0x1000), dir));
        EXPECT_NE(run.Out.find(":  80010004"), std::string::npos);
        EXPECT_EQ(stub.Requests().back(), "D");
        // "D" lets the target go on; none of Kelpo's writes or breakpoints stay behind.
        EXPECT_TRUE(stub.Running());
        EXPECT_TRUE(stub.Breakpoints().empty());
        for (const std::string& request : stub.Requests())
            EXPECT_TRUE(request[0] != 'M' && request[0] != 'Z') << request;
    }
}

TEST(ListLiveCommand, TheDefaultRangeIsTheConsolesMainMemory) {
    TTempDir dir;
    TFakeGdbStub stub(Base, 0x200000);
    stub.SetMemory(Base, Code(0x200000));
    const std::string out = (dir.Path() / "ram.txt").string();
    const TRun run = RunLister(dir, {"--gdb", stub.Endpoint().Name(), "-o", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    const std::string listing = testing::ReadFile(out);
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 0x200000 / 4);
    EXPECT_TRUE(listing.starts_with("        :  80000000")) << listing.substr(0, 40);
    EXPECT_NE(listing.find(":  801FFFFC"), std::string::npos);
}

TEST(ListLiveCommand, AStubThatCannotBeReadIsToldAndNothingIsListed) {
    TTempDir dir;
    std::uint16_t gone = 0;
    {
        TFakeGdbStub stub(Base, 16);
        gone = stub.Port();
    }
    TFakeGdbStub small(Base, 0x1000);
    TFakeGdbStub closing(Base, 0x1000);
    closing.CloseOn("m");
    const std::string out = (dir.Path() / "never.txt").string();
    const struct {
        std::string Where;
        const char* Range;
        const char* Problem; // a part of the message
    } cases[] = {
        {"127.0.0.1:" + std::to_string(gone), "80000000,100", "could not connect"},
        {small.Endpoint().Name(), "80000800,1000", "with E03"},
        {closing.Endpoint().Name(), "80000000,100", "closed the connection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        const TRun run = RunLister(dir, {"--gdb", c.Where, "--range", c.Range, "-o", out});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("kelpo-list: live " + c.Where + ": ")) << run.Err;
        EXPECT_NE(run.Err.find(c.Problem), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The refused read still let the target go.
    EXPECT_EQ(small.Requests().back(), "D");
}

} // namespace
} // namespace kelpo
