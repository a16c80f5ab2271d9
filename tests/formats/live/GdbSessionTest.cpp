// The session's worker: requests done in order off the caller's thread, stops reported as
// they happen, a running target held for memory and let go again, a lost connection
// reported and connected again.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "formats/live/GdbSession.h"
#include "support/FakeGdbStub.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;
using testing::TFakeStubBehaviour;

// The fake stub's memory starts here, and the stop notes give PCs as offsets from it.
constexpr std::uint32_t Base = 0x80000000;
// Short limits for the session's waits, so a test that goes wrong fails instead of hanging.
constexpr TGdbTimeouts Quick{std::chrono::milliseconds(1000), std::chrono::milliseconds(500),
                             std::chrono::milliseconds(500)};

// What the worker called back with, in order, and on which thread.
class TRecorder {
public:
    // The note and its thread are stored under the lock, and waiters are woken only after it is
    // released.
    void Note(std::string what) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Notes.push_back(std::move(what));
            Threads.push_back(std::this_thread::get_id());
        }
        Signal.notify_all();
    }
    // Waits up to five seconds for the number of notes.
    std::vector<std::string> Await(std::size_t count) {
        std::unique_lock<std::mutex> guard(Lock);
        // The wait gives up after five seconds and returns whatever notes there are, so callers
        // must check the count.
        Signal.wait_for(guard, std::chrono::seconds(5), [&] { return Notes.size() >= count; });
        return Notes;
    }
    // This is false if any callback ran on the caller's thread. It is also false when none ran at
    // all, so an empty record cannot pass.
    bool AllOffThread(std::thread::id caller) {
        std::lock_guard<std::mutex> guard(Lock);
        for (const std::thread::id id : Threads)
            if (id == caller) return false;
        return !Threads.empty();
    }

private:
    std::mutex Lock;
    std::condition_variable Signal;
    std::vector<std::string> Notes;
    std::vector<std::thread::id> Threads;
};

// These are the session's three events: a stop with its registers, console text, and a lost
// connection. The stop note gives the stop code and the PC minus Base.
TGdbSession::TEvents Recording(TRecorder& recorder) {
    return {[&recorder](const TGdbStop& stop, const TGdbRegisters& registers) {
                recorder.Note("stopped " + std::to_string(stop.Code) + " at " +
                              std::to_string(registers.Pc().value_or(0) - Base));
            },
            [&recorder](const std::string& text) { recorder.Note("console " + text); },
            [&recorder](const std::string& problem) { recorder.Note("lost " + problem); }};
}

// A finished request is noted by its name alone on success, or by its name and the problem on
// failure.
TGdbSession::TDone Noting(TRecorder& recorder, const std::string& name) {
    return [&recorder, name](const std::string& problem) {
        recorder.Note(name + (problem.empty() ? "" : " " + problem));
    };
}

// All five requests are queued without waiting. The worker must run them in this order and call
// back from its own thread.
TEST(GdbSession, RequestsRunInOrderOffTheCallersThread) {
    TFakeGdbStub stub(Base, 0x1000);
    stub.SetMemory(Base + 0x10, {1, 2, 3, 4});
    TRecorder recorder;
    TGdbSession session(Quick, Recording(recorder));
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    session.ReadMemory(Base + 0x10, 4,
                       [&recorder](const std::string& problem, std::vector<std::uint8_t>&& bytes) {
                           // The problem is empty on success, so a good read notes "read 4 4":
                           // four bytes, the last being 4.
                           recorder.Note("read " + problem + std::to_string(bytes.size()) + " " +
                                         std::to_string(bytes[3]));
                       });
    session.WriteMemory(Base + 0x20, {9, 9}, Noting(recorder, "wrote"));
    session.Step(Noting(recorder, "stepped"));
    session.ReadRegisters([&recorder](const std::string& problem, const TGdbRegisters& registers) {
        recorder.Note("registers " + problem + std::to_string(registers.Values.size()));
    });
    // The step's stop is reported before the step's own completion. It is 260, which is 4 past
    // where the stub starts at 256.
    const std::vector<std::string> notes = recorder.Await(6);
    const std::vector<std::string> expected = {"connected",        "read 4 4", "wrote",
                                               "stopped 5 at 260", "stepped",  "registers 38"};
    EXPECT_EQ(notes, expected);
    EXPECT_TRUE(recorder.AllOffThread(std::this_thread::get_id()));
    EXPECT_EQ(stub.Memory(Base + 0x20, 2), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_TRUE(session.Connected());
    EXPECT_FALSE(session.Running());
}

// Memory requests made while the target runs must still complete, with the target running
// afterwards.
TEST(GdbSession, ARunningTargetIsHeldForMemoryAndGoesOnAfterwards) {
    TFakeGdbStub stub(Base, 0x1000);
    TRecorder recorder;
    TGdbSession session(Quick, Recording(recorder));
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    session.Continue(Noting(recorder, "continued"));
    session.WriteMemory(Base, {7}, Noting(recorder, "wrote"));
    session.ReadMemory(Base, 1,
                       [&recorder](const std::string& problem, std::vector<std::uint8_t>&& bytes) {
                           recorder.Note("read " + problem + std::to_string(bytes.at(0)));
                       });
    const std::vector<std::string> notes = recorder.Await(4);
    EXPECT_EQ(notes, (std::vector<std::string>{"connected", "continued", "wrote", "read 7"}));
    EXPECT_TRUE(session.Running());
    // The stub takes the last "c" in on its own thread.
    for (int wait = 0; wait < 100 && !stub.Running(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(stub.Running());
    std::size_t continues = 0;
    for (const std::string& request : stub.Requests())
        continues += request == "c";
    // There are three "c" requests: the Continue itself, plus one resume after each of the write
    // and the read. So the session stopped the target for each memory request and let it go again.
    EXPECT_EQ(continues, 3u);

    // Pause reports the target's stop with signal 2 first, as note 4, and the paused completion
    // after it, as note 5.
    session.Pause(Noting(recorder, "paused"));
    EXPECT_EQ(recorder.Await(6).back(), "paused");
    EXPECT_EQ(recorder.Await(6)[4], "stopped 2 at 256");
    EXPECT_FALSE(stub.Running());
}

TEST(GdbSession, AStopOfTheTargetsOwnIsReportedWithoutARequest) {
    TFakeStubBehaviour behaviour;
    // After a continue, the stub stops by itself 50 ms later at the breakpoint that was set.
    behaviour.RunToBreakpoint = std::chrono::milliseconds(50);
    TFakeGdbStub stub(Base, 0x1000, behaviour);
    TRecorder recorder;
    TGdbSession session(Quick, Recording(recorder));
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    session.SetBreakpoint(Base + 0x800, true, Noting(recorder, "breakpoint"));
    session.Continue(Noting(recorder, "continued"));
    const std::vector<std::string> notes = recorder.Await(4);
    // The stop at 0x800, that is 2048, arrives with no request of its own, after the continue has
    // completed.
    EXPECT_EQ(notes, (std::vector<std::string>{"connected", "breakpoint", "continued",
                                               "stopped 5 at 2048"}));
    EXPECT_FALSE(session.Running());
}

TEST(GdbSession, ConsoleOutputInOneBurstWithTheStopIsAllPassedOn) {
    // More packets in one write than the worker takes in one go: the rest must not wait
    // for bytes that will never come.
    TFakeGdbStub stub(Base, 0x1000);
    // Only "c" is overridden. Its reply is one write of 100 console packets, each "A", followed by
    // a signal-5 stop. Each checksum is the byte sum of the body modulo 256, e.g. 'O'+'4'+'1' =
    // 0xb4.
    stub.SetOverride([](const std::string& request) -> std::optional<std::string> {
        if (request != "c") return std::nullopt;
        std::string burst;
        for (int i = 0; i < 100; ++i)
            burst += "$O41#b4";
        return burst + "$S05#b8";
    });
    TRecorder recorder;
    TGdbSession session(Quick, Recording(recorder));
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    session.Continue(Noting(recorder, "continued"));
    // 103 notes are expected: connected, continued, the 100 console lines and the stop.
    const std::vector<std::string> notes = recorder.Await(103);
    ASSERT_EQ(notes.size(), 103u);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "console A"), 100);
    EXPECT_EQ(notes.back(), "stopped 5 at 256");
    EXPECT_FALSE(session.Running());
}

TEST(GdbSession, ALostConnectionIsReportedAndConnectedAgain) {
    TFakeGdbStub stub(Base, 0x1000);
    TRecorder recorder;
    TGdbSession session(Quick, Recording(recorder));
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    recorder.Await(1);
    // The stub is set to close the connection on a request beginning with "m", which the read
    // below sends.
    stub.CloseOn("m");
    session.ReadMemory(Base, 4,
                       [&recorder](const std::string& problem, std::vector<std::uint8_t>&& bytes) {
                           // A failed read hands over no bytes, so this note starts "read 0".
                           recorder.Note("read " + std::to_string(bytes.size()) + " " + problem);
                       });
    std::vector<std::string> notes = recorder.Await(3);
    ASSERT_EQ(notes.size(), 3u);
    // The problem names the request, the stub's endpoint and the cause.
    const std::string problem = "No good reply to 'm80000000,4' from " + stub.Endpoint().Name() +
                                ": the stub closed the connection.";
    // The loss first, then the request it ended.
    EXPECT_EQ(notes[1], "lost " + problem);
    EXPECT_EQ(notes[2], "read 0 " + problem);
    EXPECT_FALSE(session.Connected());

    // The same session connects again after the loss, and the stub sees a second connection.
    session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
    session.ReadMemory(Base, 4,
                       [&recorder](const std::string& failure, std::vector<std::uint8_t>&& bytes) {
                           recorder.Note("read " + std::to_string(bytes.size()) + failure);
                       });
    notes = recorder.Await(5);
    EXPECT_EQ(notes[3], "connected");
    EXPECT_EQ(notes[4], "read 4");
    EXPECT_EQ(stub.Connections(), 2u);
}

// The session is destroyed with 200 large reads still queued. Ending must take under three seconds
// and send "D" as its last request. The bound on the request count shows the queued reads were not
// all carried out.
TEST(GdbSession, EndingDropsWhatIsQueuedAndDetaches) {
    TFakeGdbStub stub(Base, 0x100000);
    TRecorder recorder;
    const auto began = std::chrono::steady_clock::now();
    {
        TGdbSession session(Quick);
        session.Connect(stub.Endpoint(), Noting(recorder, "connected"));
        ASSERT_EQ(recorder.Await(1), std::vector<std::string>{"connected"});
        for (int i = 0; i < 200; ++i)
            session.ReadMemory(Base, 0x10000, {});
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    const std::vector<std::string> requests = stub.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "D");
    EXPECT_LT(requests.size(), 200u * 8);
}

} // namespace
} // namespace kelpo
