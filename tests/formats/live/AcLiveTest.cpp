// The live image over the fake stub: a refresh reads the span asked for first and the rest
// in parts, each changing the edit revision; writes, undo and redo reach the target at once,
// and a refused one is taken back; a lost connection keeps the snapshot; Save As writes it.
// And the lister's one look, which leaves the target running as it found it.

#include <gtest/gtest.h>

#include <thread>

#include "formats/live/AcLive.h"
#include "formats/live/ReadOnce.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/EditAction.h"
#include "support/FakeGdbStub.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;
using testing::TFakeStubBehaviour;

constexpr std::uint32_t Base = 0x80000000;
// Four parts: enough for the order of parts, small enough for the sanitizers' pace.
constexpr std::uint32_t Size = 4 * LivePartSize;
constexpr TGdbTimeouts Quick{std::chrono::milliseconds(1000), std::chrono::milliseconds(500),
                             std::chrono::milliseconds(500)};
// A failsafe, not a measure: a loaded machine may take its time.
constexpr std::chrono::seconds Patience(180);

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t salt = 0) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i >> 8) * 13 + i + salt);
    return bytes;
}

std::vector<std::uint8_t> ImageBytes(const TAcLive& image, std::uint32_t address,
                                     std::uint32_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        bytes[i] = image.ReadByte(address + i);
    return bytes;
}

// The problems the image reported, instead of message boxes.
struct TProblems {
    std::vector<std::string> Texts;
    void Attach(TAcLive& image) {
        image.Notices.Problem = [this](const std::string& text) { Texts.push_back(text); };
    }
};

TEST(AcLive, ARefreshReadsTheSpanAskedForFirstThenTheRestInParts) {
    TFakeGdbStub stub(Base, Size);
    stub.SetMemory(Base, Pattern(Size));
    TAcLive image(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(image);
    EXPECT_EQ(image.Name(), "live " + stub.Endpoint().Name());
    EXPECT_EQ(image.LowAddress, Base);
    EXPECT_EQ(image.HighAddress, Base + Size - 1);

    std::vector<TAddressSpan> spans;
    std::vector<std::uint64_t> revisions;
    image.Notices.BytesChanged = [&](TAddressSpan span) {
        spans.push_back(span);
        revisions.push_back(image.EditRevision());
    };
    bool registersCame = false;
    image.Notices.RegistersChanged = [&](const TGdbRegisters& registers) {
        registersCame = registers.Pc() == Base + 0x100 && spans.empty();
    };
    const TAddressSpan shown{Base + 0xF0000, 0x2000};
    image.AskFirst(shown);
    const std::uint64_t before = image.EditRevision();
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_TRUE(problems.Texts.empty()) << problems.Texts.front();
    EXPECT_TRUE(registersCame);
    EXPECT_FALSE(image.Failed);

    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0].First, shown.First);
    EXPECT_EQ(spans[0].Count, shown.Count);
    // The parts cover the range once, each changing the revision.
    std::vector<int> covered(Size / 0x1000, 0);
    for (const TAddressSpan& span : spans) {
        EXPECT_LE(span.Count, LivePartSize);
        for (std::uint32_t page = (span.First - Base) / 0x1000;
             page < (span.First - Base + span.Count) / 0x1000; ++page)
            ++covered[page];
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()));
    // The part after the first span, the span before it in whole parts and one short one.
    EXPECT_EQ(spans.size(), 6u);
    EXPECT_GT(revisions.front(), before);
    EXPECT_TRUE(std::adjacent_find(revisions.begin(), revisions.end()) == revisions.end());
    EXPECT_EQ(ImageBytes(image, Base, Size), stub.Memory(Base, Size));
    EXPECT_FALSE(image.IsModified(Base));
    // The contract of every kind: outside the range reads 0 and takes no write.
    image.WriteByte(Base - 1, 5);
    EXPECT_EQ(image.ReadByte(Base - 1), 0);
    EXPECT_EQ(image.ReadByte(Base + Size), 0);
    EXPECT_EQ(image.WritesUnderWay(), 0u);
}

TEST(AcLive, WritesUndoAndRedoReachTheTargetAtOnce) {
    TFakeGdbStub stub(Base, Size);
    stub.SetMemory(Base, Pattern(Size));
    TAcLive image(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(image);
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    const std::uint32_t at = Base + 0x1234;
    const std::vector<std::uint8_t> original = stub.Memory(at, 4);

    const std::vector<std::uint8_t> nop{0, 0, 0, 0};
    EditBytes(image, at, nop);
    EXPECT_EQ(ImageBytes(image, at, 4), nop);
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(stub.Memory(at, 4), nop);
    EXPECT_TRUE(image.IsModified(at) && image.IsModified(at + 3));
    EXPECT_FALSE(image.IsModified(at + 4));

    ASSERT_TRUE(image.Undo());
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(stub.Memory(at, 4), original);
    EXPECT_FALSE(image.IsModified(at));
    ASSERT_TRUE(image.Redo());
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(stub.Memory(at, 4), nop);

    // A refresh keeps the marks of the bytes written and the history.
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_TRUE(image.IsModified(at));
    EXPECT_TRUE(image.CanUndo());
    // Restore Original puts back the byte as last read, which is now the one written.
    RestoreOriginal(image, at, 4);
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(stub.Memory(at, 4), nop);
    EXPECT_FALSE(image.IsModified(at));
    EXPECT_TRUE(problems.Texts.empty());
}

TEST(AcLive, ARefusedWriteIsReportedAndTakenBack) {
    TFakeStubBehaviour behaviour;
    behaviour.ReadOnlyFirst = Base + 0x100;
    behaviour.ReadOnlyCount = 0x10;
    TFakeGdbStub stub(Base, Size, behaviour);
    stub.SetMemory(Base, Pattern(Size));
    TAcLive image(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(image);
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    const std::vector<std::uint8_t> before = ImageBytes(image, Base + 0xFE, 4);

    std::vector<TAddressSpan> changed;
    image.Notices.BytesChanged = [&](TAddressSpan span) { changed.push_back(span); };
    const std::uint64_t revision = image.EditRevision();
    EditBytes(image, Base + 0xFE, std::vector<std::uint8_t>{1, 2, 3, 4});
    // The same byte typed again before any answer: still the target's value in the end.
    EditBytes(image, Base + 0x100, std::vector<std::uint8_t>{9});
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(ImageBytes(image, Base + 0xFE, 4), before);
    EXPECT_EQ(stub.Memory(Base + 0xFE, 4), before);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(image.IsModified(Base + 0xFE + i)) << i;
    ASSERT_FALSE(problems.Texts.empty());
    EXPECT_NE(problems.Texts.front().find("refused 'M800000fe,4:01020304' with E0E."),
              std::string::npos)
        << problems.Texts.front();
    EXPECT_NE(problems.Texts.front().find("back as the target has them"), std::string::npos);
    EXPECT_FALSE(changed.empty());
    EXPECT_NE(image.EditRevision(), revision);
    EXPECT_TRUE(image.Connected());
}

TEST(AcLive, WritesThatOvertakeARefreshKeepTheirValue) {
    TFakeStubBehaviour behaviour;
    behaviour.ReadOnlyFirst = Base + 0x20;
    behaviour.ReadOnlyCount = 1;
    TFakeGdbStub stub(Base, Size, behaviour);
    TAcLive image(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(image);
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));

    // The target changes; a refresh is asked for and, before its parts come, two bytes are
    // written: one the target takes, one it refuses. The refresh read both before either.
    stub.SetMemory(Base + 0x10, {0x77});
    stub.SetMemory(Base + 0x20, {0x66});
    image.Load();
    image.WriteByte(Base + 0x10, 0x55);
    image.WriteByte(Base + 0x20, 0x44);
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(image.ReadByte(Base + 0x10), 0x55);
    EXPECT_EQ(stub.Memory(Base + 0x10, 1)[0], 0x55);
    // The refused byte goes back to what the target has, as the refresh read it.
    EXPECT_EQ(image.ReadByte(Base + 0x20), 0x66);
    EXPECT_EQ(problems.Texts.size(), 1u);
}

TEST(AcLive, WithoutAConnectionWritesAreRefusedAndTheSnapshotStays) {
    TFakeGdbStub stub(Base, Size);
    stub.SetMemory(Base, Pattern(Size));
    auto image = std::make_unique<TAcLive>(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(*image);
    std::vector<bool> connection;
    image->Notices.ConnectionChanged = [&](bool on) { connection.push_back(on); };
    image->Load();
    ASSERT_TRUE(image->Settle(Patience));
    EXPECT_EQ(connection, std::vector<bool>{true});

    stub.CloseOn("m");
    image->Load();
    ASSERT_TRUE(image->Settle(Patience));
    EXPECT_FALSE(image->Connected());
    EXPECT_FALSE(image->Failed);
    EXPECT_EQ(ImageBytes(*image, Base, 0x100), stub.Memory(Base, 0x100));
    // Told once, though it ended both the refresh and the connection.
    ASSERT_EQ(problems.Texts.size(), 1u);
    EXPECT_NE(problems.Texts[0].find("the stub closed the connection"), std::string::npos);
    EXPECT_EQ(connection, (std::vector<bool>{true, false}));

    image->WriteByte(Base, 0xEE);
    ASSERT_TRUE(image->Settle(Patience));
    EXPECT_EQ(image->ReadByte(Base), stub.Memory(Base, 1)[0]);
    EXPECT_NE(problems.Texts.back().find("not connected"), std::string::npos)
        << problems.Texts.back();

    // Refresh connects again.
    stub.SetMemory(Base, {0xAB});
    image->Load();
    ASSERT_TRUE(image->Settle(Patience));
    EXPECT_TRUE(image->Connected());
    EXPECT_EQ(image->ReadByte(Base), 0xAB);
    EXPECT_EQ(stub.Connections(), 2u);

    // Save As writes the snapshot with the edits in place.
    image->WriteByte(Base + 1, 0xCD);
    const TFileContents saved = BuildSavedFile(*image);
    ASSERT_EQ(saved.Problem, "");
    ASSERT_EQ(saved.Bytes.size(), Size);
    EXPECT_EQ(saved.Bytes[0], 0xAB);
    EXPECT_EQ(saved.Bytes[1], 0xCD);
    EXPECT_EQ(saved.Bytes[2], stub.Memory(Base + 2, 1)[0]);

    // Going away detaches: the target goes on.
    ASSERT_TRUE(image->Settle(Patience));
    image.reset();
    EXPECT_EQ(stub.Requests().back(), "D");
}

TEST(AcLive, ARefreshOfARunningTargetHoldsItAndAStopRefreshesByItself) {
    TFakeStubBehaviour behaviour;
    behaviour.RunToBreakpoint = std::chrono::milliseconds(200);
    TFakeGdbStub stub(Base, Size, behaviour);
    TAcLive image(stub.Endpoint(), Base, Size, Quick);
    TProblems problems;
    problems.Attach(image);
    image.AutoRefresh = false;
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    image.Continue();
    for (int wait = 0; wait < 100 && !stub.Running(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stub.Running());

    // Held for the read, then going on.
    stub.SetMemory(Base + 0x40, {0x11});
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_EQ(image.ReadByte(Base + 0x40), 0x11);
    for (int wait = 0; wait < 100 && !stub.Running(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(stub.Running());
    EXPECT_TRUE(image.Running());
    image.Pause();
    std::optional<TGdbStop> stopped;
    image.Notices.TargetStopped = [&](const TGdbStop& stop) { stopped = stop; };
    for (int wait = 0; wait < 100 && !stopped; ++wait) {
        image.WaitForArrivals(std::chrono::milliseconds(50));
        image.TakeArrivals();
    }
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->Code, 2);

    // A breakpoint reached while running: the stop comes by itself, and with it a refresh.
    image.AutoRefresh = true;
    stopped.reset();
    std::string refreshed = "none";
    image.Notices.RefreshDone = [&](const std::string& problem) { refreshed = problem; };
    image.SetBreakpoint(Base + 0x400, true);
    image.Continue();
    stub.SetMemory(Base + 0x40, {0x22});
    for (int wait = 0; wait < 200 && refreshed == "none"; ++wait) {
        image.WaitForArrivals(std::chrono::milliseconds(50));
        image.TakeArrivals();
    }
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->Code, 5);
    EXPECT_EQ(refreshed, "");
    EXPECT_EQ(image.Registers().Pc(), Base + 0x400);
    EXPECT_EQ(image.ReadByte(Base + 0x40), 0x22);
    EXPECT_EQ(image.Breakpoints(), std::set<std::uint32_t>{Base + 0x400});
    EXPECT_TRUE(problems.Texts.empty()) << problems.Texts.front();
}

TEST(AcLive, NoStubMeansAFailedImageWithAReason) {
    std::uint16_t port = 0;
    {
        TFakeGdbStub stub(Base, 16);
        port = stub.Port();
    }
    TAcLive image({"127.0.0.1", port}, Base, 0x1000, Quick);
    TProblems problems;
    problems.Attach(image);
    image.Load();
    ASSERT_TRUE(image.Settle(Patience));
    EXPECT_TRUE(image.Failed);
    ASSERT_EQ(problems.Texts.size(), 1u);
    EXPECT_NE(problems.Texts[0].find("could not connect"), std::string::npos);
    EXPECT_THROW(TAcLive({"127.0.0.1", port}, Base, LiveLargeSize + 1), std::invalid_argument);
}

TEST(ReadLiveOnce, ReadsTheRangeAndLeavesTheTargetRunning) {
    for (const bool running : {false, true}) {
        TFakeStubBehaviour behaviour;
        behaviour.AnswerStopQueryWhileRunning = false;
        TFakeGdbStub stub(Base, 0x10000, behaviour);
        stub.SetMemory(Base, Pattern(0x10000, 3));
        stub.SetRunning(running);
        const TLiveSnapshot snapshot = ReadLiveOnce(stub.Endpoint(), Base + 0x100, 0x8000, Quick);
        EXPECT_EQ(snapshot.Problem, "") << running;
        EXPECT_EQ(snapshot.Bytes, stub.Memory(Base + 0x100, 0x8000)) << running;
        EXPECT_EQ(stub.Requests().back(), "D");
        EXPECT_TRUE(stub.Running());
    }
    TFakeGdbStub stub(Base, 0x1000);
    const TLiveSnapshot outside = ReadLiveOnce(stub.Endpoint(), Base + 0x800, 0x1000, Quick);
    EXPECT_TRUE(outside.Bytes.empty());
    EXPECT_NE(outside.Problem.find("with E03"), std::string::npos) << outside.Problem;
    EXPECT_EQ(stub.Requests().back(), "D");
}

} // namespace
} // namespace kelpo
