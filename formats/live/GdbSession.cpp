/*
 * Runs a TGdbClient on one worker thread. Each public call queues a job, and Work takes the jobs
 * one at a time, running each outside the lock so that callers can queue more meanwhile. A
 * non-blocking pipe wakes the worker out of poll, which also watches the client's socket while the
 * target runs so that a stop the stub reports unasked is collected. After each job or collected
 * stop, Publish copies the client's state and NoteLoss raises Lost at most once; the done
 * callbacks and Events run on the worker thread. RunStopped interrupts a running target around
 * work that needs it stopped, then resumes it.
 */
#include "formats/live/GdbSession.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace kelpo {

TGdbSession::TGdbSession(TGdbTimeouts timeouts, TEvents events)
    : Timeouts(timeouts), Events(std::move(events)), Client(timeouts) {
    // The pipe is made before the worker starts, since Work polls its read end; if pipe2 fails,
    // the exception leaves before any thread exists.
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category());
    WakeRead = ends[0];
    WakeWrite = ends[1];
    // Set before the worker starts, so it is in place for the first job.
    Client.Console = [this](const std::string& text) {
        if (Events.Console) Events.Console(text);
    };
    Worker = std::thread([this] { Work(); });
}

TGdbSession::~TGdbSession() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Queued jobs are dropped and their done callbacks never run; from here on Queue refuses
        // new jobs.
        Stopping = true;
        Jobs.clear();
    }
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(WakeWrite, &wake, 1);
    Worker.join();
    // Runs only after the worker has returned, so at this point no other thread uses the client.
    Client.Detach();
    close(WakeRead);
    close(WakeWrite);
}

void TGdbSession::Queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> guard(Lock);
        // A job queued once stopping has begun is dropped without a word.
        if (Stopping) return;
        Jobs.push_back(std::move(job));
    }
    const char wake = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(WakeWrite, &wake, 1);
}

void TGdbSession::Publish() {
    IsConnected = Client.Connected();
    IsRunning = Client.Running();
}

void TGdbSession::Finish(const TDone& done, const std::string& problem) {
    Publish();
    // Publish and NoteLoss come before done, so a Lost event arrives ahead of the done callback of
    // the job that lost the connection.
    NoteLoss(ConnectedAtStart);
    if (done) done(problem);
}

void TGdbSession::NoteLoss(bool wasConnected) {
    // Lost is raised only when the connection was up at the start of the job or stop, is down now,
    // the client gives a reason, and no Lost has been raised since LossTold was last cleared.
    if (LossTold || !wasConnected || Client.Connected() || Client.LostBecause().empty()) return;
    LossTold = true;
    if (Events.Lost) Events.Lost(Client.LostBecause());
}

void TGdbSession::ReportStop(const TGdbStop& stop) {
    TGdbRegisters registers;
    // Registers are read only while the program still exists; an ended program is reported with an
    // empty set.
    if (!stop.Ended()) Client.ReadRegisters(registers);
    Publish();
    if (Events.Stopped) Events.Stopped(stop, registers);
}

void TGdbSession::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Stopping) return;
            if (!Jobs.empty()) {
                job = std::move(Jobs.front());
                Jobs.pop_front();
            }
        }
        if (job) {
            // Recorded before the job so that a loss during it is noticed. LossTold is cleared so
            // that each job raises Lost at most once, although Finish and this loop both call
            // NoteLoss.
            ConnectedAtStart = Client.Connected();
            LossTold = false;
            job();
            Publish();
            NoteLoss(ConnectedAtStart);
            continue;
        }
        // Nothing asked: wait for a request, or for the running target's stop.
        const bool watch = Client.Connected() && Client.Running();
        // Without watch, nfds is 1 and the second entry, whose descriptor may not be open, is
        // ignored.
        pollfd waits[2] = {{WakeRead, POLLIN, 0}, {Client.Descriptor(), POLLIN, 0}};
        // Bytes the client has already buffered make no socket readable, so with unread input poll
        // returns at once (timeout 0). A failed poll, such as one cut short by a signal, goes
        // round again.
        if (poll(waits, watch ? 2 : 1, watch && Client.HasUnread() ? 0 : -1) < 0) continue;
        if (waits[0].revents != 0) {
            char drained[64];
            // The read end is non-blocking, so this empties the pipe and stops when read fails;
            // several wake-ups count as one.
            while (read(WakeRead, drained, sizeof drained) > 0) {
            }
        }
        if (watch && (waits[1].revents != 0 || Client.HasUnread())) {
            std::optional<TGdbStop> stop;
            LossTold = false;
            Client.CollectStop(stop);
            Publish();
            if (stop) ReportStop(*stop);
            // true because watch required a connection before the stop was collected.
            NoteLoss(true);
        }
    }
}

void TGdbSession::Connect(const TGdbEndpoint& endpoint, TDone done) {
    Queue([this, endpoint, done = std::move(done)] {
        const std::string problem = Client.Connect(endpoint);
        Publish();
        Finish(done, problem);
    });
}

void TGdbSession::Detach(TDone done) {
    Queue([this, done = std::move(done)] {
        const std::string problem = Client.Detach();
        Finish(done, problem);
    });
}

void TGdbSession::Pause(TDone done) {
    Queue([this, done = std::move(done)] {
        const bool ran = Client.Running();
        TGdbStop stop;
        const std::string problem = Client.Interrupt(stop);
        // Raises Stopped only when the target was running as the job began, so pausing a stopped
        // target reports no stop.
        if (problem.empty() && ran) ReportStop(stop);
        Finish(done, problem);
    });
}

void TGdbSession::Continue(TDone done) {
    Queue([this, done = std::move(done)] {
        const std::string problem = Client.Continue();
        Finish(done, problem);
    });
}

void TGdbSession::Step(TDone done) {
    Queue([this, done = std::move(done)] {
        TGdbStop stop;
        const std::string problem = Client.Step(stop);
        if (problem.empty()) ReportStop(stop);
        Finish(done, problem);
    });
}

void TGdbSession::SetBreakpoint(std::uint32_t address, bool on, TDone done) {
    RunStopped([address, on](TGdbClient& client) { return client.SetBreakpoint(address, on); },
               std::move(done));
}

void TGdbSession::ReadRegisters(
    std::function<void(const std::string&, const TGdbRegisters&)> done) {
    Queue([this, done = std::move(done)] {
        TGdbRegisters registers;
        const std::string problem = Client.ReadRegisters(registers);
        Publish();
        NoteLoss(ConnectedAtStart);
        if (done) done(problem, registers);
    });
}

void TGdbSession::ReadMemory(
    std::uint32_t address, std::uint32_t count,
    std::function<void(const std::string&, std::vector<std::uint8_t>&&)> done) {
    // Shared by both lambdas: work fills it on the worker, then done moves it out in the same job;
    // a failed read hands done an empty vector.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    RunStopped(
        [address, count, bytes](TGdbClient& client) {
            bytes->resize(count);
            std::string problem = client.ReadMemory(address, *bytes);
            if (!problem.empty()) bytes->clear();
            return problem;
        },
        [bytes, done = std::move(done)](const std::string& problem) {
            if (done) done(problem, std::move(*bytes));
        });
}

void TGdbSession::WriteMemory(std::uint32_t address, std::vector<std::uint8_t> bytes, TDone done) {
    RunStopped([address, bytes = std::move(bytes)](
                   TGdbClient& client) { return client.WriteMemory(address, bytes); },
               std::move(done));
}

void TGdbSession::Run(std::function<void(TGdbClient&)> work) {
    // Direct use of the client on the worker thread; Work still publishes the state and checks for
    // a loss after it.
    Queue([this, work = std::move(work)] { work(Client); });
}

void TGdbSession::RunStopped(std::function<std::string(TGdbClient&)> work, TDone done) {
    Queue([this, work = std::move(work), done = std::move(done)] {
        bool resume = Client.Running();
        if (resume) {
            TGdbStop stop;
            // If the interrupt fails, work never runs and done receives that problem.
            if (std::string problem = Client.Interrupt(stop); !problem.empty()) {
                Finish(done, problem);
                return;
            }
            // Stopped at a breakpoint just as it was interrupted: a stop of its own.
            TGdbRegisters registers;
            // Example: a breakpoint at 0x80010000 is hit just as the interrupt arrives. pc is then
            // 0x80010000, so the target stays stopped, Stopped is raised, and no Continue follows
            // the work.
            if (!stop.Ended()) Client.ReadRegisters(registers);
            const std::optional<std::uint32_t> pc = registers.Pc();
            if (stop.Ended() || !Client.Connected() ||
                (pc && Client.Breakpoints().count(*pc) != 0)) {
                resume = false;
                Publish();
                // A disconnected client raises no Stopped event unless the program is known to
                // have ended.
                if (Events.Stopped && (stop.Ended() || Client.Connected()))
                    Events.Stopped(stop, registers);
            }
        }
        std::string problem = work(Client);
        if (resume && Client.Connected()) {
            const std::string going = Client.Continue();
            // The resume's problem is returned only if the work succeeded, so the first failure is
            // the one reported.
            if (problem.empty()) problem = going;
        }
        Finish(done, problem);
    });
}

} // namespace kelpo
