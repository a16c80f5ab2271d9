#pragma once
// A GDB stub of the tests' own, serving a memory array and a MIPS register file on
// 127.0.0.1 from a thread, at a free port the system picks. It speaks the protocol as a
// well-behaved emulator does, and can be told to misbehave: any reply replaced by bytes
// of the test's choosing, replies trickled, connections closed, acknowledgements withheld.
// Tests and benchmarks share it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "formats/live/GdbClient.h"

namespace kelpo::testing {

// What the fake stub announces and how it behaves.
struct TFakeStubBehaviour {
    // Announced in qSupported; 0 announces none.
    std::size_t PacketSize = 0x4000;
    bool OfferNoAck = true;
    // Replies to "m" and "g" run-length encoded where that is shorter.
    bool RunLength = true;
    // Registers in "g": 38 for the standard set, 72 with floating point as QEMU sends.
    std::size_t RegisterCount = MipsStandardRegisters;
    // Writes that touch these addresses are refused with "E0E".
    std::uint32_t ReadOnlyFirst = 0;
    std::uint32_t ReadOnlyCount = 0;
    // Whether "?" is answered while the target runs (some stubs answer only when stopped).
    bool AnswerStopQueryWhileRunning = true;
    // After "c", the target stops at its lowest breakpoint this long afterwards; without
    // a breakpoint, or with a negative time, it runs until interrupted.
    std::chrono::milliseconds RunToBreakpoint{-1};
};

class TFakeGdbStub {
public:
    using TBehaviour = TFakeStubBehaviour;

    // Memory of size bytes from base on.
    TFakeGdbStub(std::uint32_t base, std::uint32_t size, TBehaviour behaviour = {});
    ~TFakeGdbStub();
    TFakeGdbStub(const TFakeGdbStub&) = delete;
    TFakeGdbStub& operator=(const TFakeGdbStub&) = delete;

    std::uint16_t Port() const { return ListenPort; }
    TGdbEndpoint Endpoint() const { return {"127.0.0.1", ListenPort}; }

    // Called with each request's data, on the stub's thread; bytes it gives are sent in
    // place of the proper reply, exactly as given (framing, junk, nothing at all).
    void SetOverride(std::function<std::optional<std::string>(const std::string& request)> hook);
    // Each reply sent one byte at a time, this long apart (0: at once).
    void SetTrickle(std::chrono::milliseconds gap);
    // Closes the connection instead of answering the next request whose data begins so.
    void CloseOn(const std::string& prefix);

    std::vector<std::uint8_t> Memory(std::uint32_t address, std::uint32_t count) const;
    void SetMemory(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    std::uint32_t Register(std::size_t index) const;
    void SetRegister(std::size_t index, std::uint32_t value);
    // As if a debugger had let it run before (a target found running).
    void SetRunning(bool running);
    bool Running() const;

    // The data of every request received, in order.
    std::vector<std::string> Requests() const;
    void ClearRequests();
    std::size_t Connections() const;
    std::set<std::uint32_t> Breakpoints() const;
    // Whether acknowledgements were dropped in the current connection.
    bool NoAckMode() const;

private:
    void Serve();
    void Converse(int connection);
    // The proper reply, or none where the protocol has none (continue).
    std::optional<std::string> Answer(const std::string& request, int connection);
    bool Reply(int connection, const std::string& data);
    bool SendRaw(int connection, const std::string& bytes);
    std::string EncodeRuns(const std::string& text) const;
    std::string StopText(int signal) const;
    bool InMemory(std::uint32_t address, std::uint32_t count) const;

    const std::uint32_t Base;
    TBehaviour Behaviour;
    mutable std::mutex Lock;
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint32_t> Registers;
    std::set<std::uint32_t> Breaks;
    std::vector<std::string> Received;
    std::function<std::optional<std::string>(const std::string&)> Hook;
    std::chrono::milliseconds Gap{0};
    std::string ClosePrefix;
    bool HasClosePrefix = false;
    bool IsRunning = false;
    std::chrono::steady_clock::time_point RunningSince;
    bool Acks = true;
    int LastSignal = 5;
    std::size_t Accepted = 0;
    int Listener = -1;
    std::uint16_t ListenPort = 0;
    int StopRead = -1;
    int StopWrite = -1;
    std::thread Thread;
};

} // namespace kelpo::testing
