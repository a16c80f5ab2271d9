#pragma once
// A GDB stub served off the caller's thread: requests are queued and done in order by one
// worker thread that owns the client, each with the client's time-outs. While the target
// runs and nothing is asked, the worker watches for its stop. Results and events are
// delivered by calling back on the worker thread; a window marshals them to its own.
// Callbacks must not throw, nor wait for the session.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/live/GdbClient.h"

namespace kelpo {

class TGdbSession {
public:
    struct TEvents {
        // The target stopped on its own (a breakpoint, the program's end) or at a Pause or
        // Step of this session, with the registers read at the stop (none when the program
        // ended).
        std::function<void(const TGdbStop& stop, const TGdbRegisters& registers)> Stopped;
        std::function<void(const std::string& text)> Console;
        // The connection ended with the problem (not after Detach).
        std::function<void(const std::string& problem)> Lost;
    };
    // "" or the problem.
    using TDone = std::function<void(const std::string& problem)>;

    explicit TGdbSession(TGdbTimeouts timeouts = {}, TEvents events = {});
    // Drops the requests not yet begun, waits for the one under way, and detaches from a
    // stub still connected (which lets its target go on).
    ~TGdbSession();
    TGdbSession(const TGdbSession&) = delete;
    TGdbSession& operator=(const TGdbSession&) = delete;

    // Connects, or connects again after the connection ended.
    void Connect(const TGdbEndpoint& endpoint, TDone done = {});
    void Detach(TDone done = {});
    void Pause(TDone done = {});
    void Continue(TDone done = {});
    void Step(TDone done = {});
    void SetBreakpoint(std::uint32_t address, bool on, TDone done = {});
    void ReadRegisters(std::function<void(const std::string&, const TGdbRegisters&)> done);
    // Memory is read and written with the target stopped: a running target is stopped for
    // it and then goes on.
    void ReadMemory(std::uint32_t address, std::uint32_t count,
                    std::function<void(const std::string&, std::vector<std::uint8_t>&&)> done);
    void WriteMemory(std::uint32_t address, std::vector<std::uint8_t> bytes, TDone done = {});

    // Work of the caller's own on the client, in turn with the requests above.
    void Run(std::function<void(TGdbClient&)> work);
    // The same with the target held stopped: a running target is interrupted first and
    // goes on afterwards, unless it stopped at one of the breakpoints as it was interrupted
    // (a stop of its own, reported as Stopped). The work gives "" or its problem.
    void RunStopped(std::function<std::string(TGdbClient&)> work, TDone done = {});

    // As of the last request finished, or the last stop seen.
    bool Connected() const { return IsConnected.load(); }
    bool Running() const { return IsRunning.load(); }
    // The session is being destroyed: long work should end early.
    bool Closing() const { return Stopping.load(); }

private:
    void Queue(std::function<void()> job);
    void Work();
    void Publish();
    // Publishes the state first, so that a caller woken by done sees it.
    void Finish(const TDone& done, const std::string& problem);
    // Reports the end of a connection that a job or a stop brought about, once, before the
    // job's own result.
    void NoteLoss(bool wasConnected);
    void ReportStop(const TGdbStop& stop);

    TGdbTimeouts Timeouts;
    TEvents Events;
    TGdbClient Client; // the worker's alone while it runs
    std::mutex Lock;
    std::deque<std::function<void()>> Jobs;
    std::atomic<bool> Stopping{false};
    std::atomic<bool> IsConnected{false};
    std::atomic<bool> IsRunning{false};
    // The worker's own: the job under way began connected; its loss is told.
    bool ConnectedAtStart = false;
    bool LossTold = false;
    int WakeRead = -1;
    int WakeWrite = -1;
    std::thread Worker;
};

} // namespace kelpo
