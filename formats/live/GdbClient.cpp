/*
 * Drives a GDB stub one request at a time over a TGdbConnection and keeps the client's own view of
 * it: whether the link is open, whether the target runs, the last stop, the inserted breakpoints
 * and what ended the connection. Connect resets that state, negotiates features and finds out
 * whether the target is stopped. Plain requests go through Exchange, which refuses to run while
 * the target runs. Step, Interrupt and CollectStop gather stop replies and pass each one to
 * Stopped. Transport problems and malformed replies end the connection through Fail or Refuse and
 * leave the message in Lost, while error or empty replies refuse only their own request through
 * Refused.
 */
#include "formats/live/GdbClient.h"

#include <vector>

namespace kelpo {

namespace {

// A second stop reply that a stub may send when it answers both a late "?" and the
// interrupt that followed it: waited for this long and dropped.
constexpr std::chrono::milliseconds LateStopWait{100};

} // namespace

// The request is quoted with 40 as QuoteGdbData's limit, so a long memory-write packet cannot
// flood the message.
std::string NameGdbRequest(std::string_view request) {
    return QuoteGdbData(request, 40);
}

// The link is closed and IsRunning is cleared, so the client reads as disconnected. Lost keeps the
// text for LostBecause, and the same text is returned so callers can pass it straight up.
// Disconnect is not called, so Lost survives.
std::string TGdbClient::Fail(std::string_view request, const std::string& problem) {
    Lost = std::string("No good reply to '") + NameGdbRequest(request) + "' from " + Where.Name() +
           ": " + problem + ".";
    Link.Close();
    IsRunning = false;
    return Lost;
}

// Has the same effect as Fail, but the wording says a reply came and was not of the form the
// request expects.
std::string TGdbClient::Refuse(std::string_view request, const std::string& problem) {
    Lost = std::string("The reply to '") + NameGdbRequest(request) + "' from " + Where.Name() +
           " was refused: " + problem + ".";
    Link.Close();
    IsRunning = false;
    return Lost;
}

// The first two cases leave the link open and Lost untouched, so the caller can go on with other
// requests. For example, "E01" to a memory read gives "... refused 'm...' with 'E01'." and the
// connection stays up. Any other reply is malformed and goes to Refuse, which ends the connection.
std::string TGdbClient::Refused(std::string_view request, std::string_view reply) {
    if (IsGdbError(reply))
        return Where.Name() + std::string(" refused '") + NameGdbRequest(request) + "' with " +
               QuoteGdbData(reply) + ".";
    if (reply.empty())
        return Where.Name() + std::string(" does not offer '") + NameGdbRequest(request) + "'.";
    return Refuse(request, std::string("'") + QuoteGdbData(reply) + "' is no answer to it");
}

// Both checks come before any I/O and change neither the link nor Lost. Send and Receive share one
// deadline built from limit, so the acknowledgement wait and the reply wait together stay within
// it.
std::string TGdbClient::Exchange(std::string_view request, std::string& reply,
                                 std::chrono::milliseconds limit) {
    if (!Link.IsOpen()) return "Kelpo is not connected to " + Where.Name() + ".";
    if (IsRunning) return "The target at " + Where.Name() + " is running.";
    const TGdbDeadline deadline = TGdbDeadline::In(limit);
    if (std::string problem = Link.Send(request, deadline); !problem.empty())
        return Fail(request, problem);
    if (std::string problem = Link.Receive(reply, deadline); !problem.empty())
        return Fail(request, problem);
    return "";
}

// Records the stop for LastStop and marks the target stopped. It always returns "", so callers
// decide failure by checking Ended() against Lost.
std::string TGdbClient::Stopped(const TGdbStop& stop) {
    Stop = stop;
    IsRunning = false;
    if (stop.Ended()) {
        // The stub has nothing left to serve once its program is gone.
        Lost = "The program at " + Where.Name() +
               (stop.Kind == TGdbStop::TKind::Exited ? " ended with status "
                                                     : " was ended by signal ") +
               std::to_string(stop.Code) + ".";
        // Breakpoints are dropped along with the link, so Breakpoints() is empty once the program
        // has ended.
        Link.Close();
        Inserted.clear();
    }
    return "";
}

// Every packet in the loop shares one deadline, so console output uses up the same time budget as
// the stop reply. The first packet that is not console text must parse as a stop, or the
// connection is refused.
std::string TGdbClient::AwaitStop(std::string_view request, TGdbStop& stop, TGdbDeadline deadline) {
    for (;;) {
        std::string reply;
        if (std::string problem = Link.Receive(reply, deadline); !problem.empty())
            return Fail(request, problem);
        if (const std::optional<std::string> text = GdbConsoleText(reply)) {
            if (Console) Console(*text);
            continue;
        }
        if (std::string problem = ParseGdbStop(reply, stop); !problem.empty())
            return Refuse(request, problem);
        return Stopped(stop);
    }
}

std::string TGdbClient::Connect(const TGdbEndpoint& endpoint) {
    // Disconnect closes any old link and clears Lost, and the lines after it reset every
    // per-connection field, so nothing from a previous stub carries over.
    Disconnect();
    Where = endpoint;
    Offered = TGdbFeatures{};
    Stop = TGdbStop{};
    Inserted.clear();
    WasRunning = false;
    if (std::string problem = Link.Open(Where.Host, Where.Port, Timeouts.Connect);
        !problem.empty()) {
        // The link never opened, so Lost is set directly instead of through Fail, which would also
        // name a request.
        Lost = problem;
        return problem;
    }
    std::string reply;
    if (std::string problem = Exchange("qSupported:swbreak+", reply, Timeouts.Reply);
        !problem.empty())
        return problem;
    // An error reply leaves Offered at its defaults, so ChunkSize then works from the default
    // packet size.
    if (!IsGdbError(reply)) Offered = ParseGdbFeatures(reply);
    if (Offered.NoAck) {
        if (std::string problem = Exchange("QStartNoAckMode", reply, Timeouts.Reply);
            !problem.empty())
            return problem;
        // Only "OK" turns acknowledgements off on the link; any other reply keeps them on and the
        // connection goes on.
        if (reply == "OK") Link.StopAcknowledging();
    }

    // Why the target stopped; a stub that answers only once the target stops is stopped.
    TGdbDeadline deadline = TGdbDeadline::In(Timeouts.Reply);
    // "?" is sent by hand instead of through Exchange, so that a quiet time-out can be told apart
    // from other failures.
    if (std::string problem = Link.Send("?", deadline); !problem.empty()) return Fail("?", problem);
    if (std::string problem = Link.Receive(reply, deadline); !problem.empty()) {
        // Only a quiet time-out with the link still open means the target runs. A reply cut off
        // mid-packet, a close or a socket error ends the connection.
        if (Link.LastWaitEnd() != TGdbConnection::TWaitEnd::QuietTimeout || !Link.IsOpen())
            return Fail("?", problem);
        WasRunning = true;
        // IsRunning must be true before Interrupt; otherwise Interrupt just hands back the stored
        // Stop without sending anything.
        IsRunning = true;
        TGdbStop stop;
        if (problem = Interrupt(stop); !problem.empty()) return problem;
        std::string late;
        if (Link.Receive(late, TGdbDeadline::In(LateStopWait)).empty()) {
            TGdbStop ignored;
            if (std::string lateProblem = ParseGdbStop(late, ignored); !lateProblem.empty())
                return Refuse("?", lateProblem);
        } else if (Link.LastWaitEnd() != TGdbConnection::TWaitEnd::QuietTimeout) {
            return Fail("?", "the connection ended after the interrupt");
        }
        // Interrupt's AwaitStop has already run Stopped, so Stop holds the stop. If the program
        // had ended, Lost holds the exit message and Connect returns it as its failure.
        return Stop.Ended() ? Lost : "";
    }
    TGdbStop stop;
    if (std::string problem = ParseGdbStop(reply, stop); !problem.empty())
        return Refuse("?", problem);
    Stopped(stop);
    // Stopped may have closed the link for an ended program; Connect then reports that as a
    // failure with the exit or signal message.
    return stop.Ended() ? Lost : "";
}

void TGdbClient::Disconnect() {
    Link.Close();
    IsRunning = false;
    Lost.clear();
}

std::string TGdbClient::Detach() {
    // Not being connected counts as success.
    if (!Link.IsOpen()) return "";
    if (IsRunning) {
        TGdbStop stop;
        if (std::string problem = Interrupt(stop); !problem.empty()) return problem;
        // If the interrupt's stop showed the program had ended, Stopped closed the link and there
        // is nothing left to detach.
        if (!Link.IsOpen()) return "";
    }
    std::string reply;
    const TGdbDeadline deadline = TGdbDeadline::In(Timeouts.Reply);
    std::string problem = Link.Send("D", deadline);
    if (problem.empty()) problem = Link.Receive(reply, deadline);
    // A stub may close at once instead of answering: the target is let go either way.
    const bool closed = Link.LastWaitEnd() == TGdbConnection::TWaitEnd::Closed;
    // Disconnect runs whatever the outcome, so after every Detach the link is closed and Lost is
    // empty.
    Disconnect();
    if (!problem.empty() && !closed)
        return "No good reply to 'D' from " + Where.Name() + ": " + problem + ".";
    // A reply other than "OK" is reported, but the link is already closed.
    if (problem.empty() && reply != "OK")
        return Where.Name() + std::string(" answered 'D' with '") + QuoteGdbData(reply) + "'.";
    return "";
}

std::string TGdbClient::ReadRegisters(TGdbRegisters& registers) {
    std::string reply;
    if (std::string problem = Exchange("g", reply, Timeouts.Reply); !problem.empty())
        return problem;
    // An empty or error reply leaves the link open; a reply that does not parse as registers ends
    // it.
    if (reply.empty() || IsGdbError(reply)) return Refused("g", reply);
    if (std::string problem = ParseGdbRegisters(reply, registers); !problem.empty())
        return Refuse("g", problem);
    return "";
}

std::string TGdbClient::ReadMemory(std::uint32_t address, std::span<std::uint8_t> out) {
    // For example, with a chunk of 256 and 600 bytes, the requests are 256, 256 and 88 bytes at
    // address, address+256 and address+512. The sums are uint32 and wrap past 0xFFFFFFFF. An empty
    // span sends nothing. A failure leaves earlier pieces of out filled and the rest untouched.
    const std::uint32_t chunk = ChunkSize();
    std::string reply;
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t left = out.size() - done;
        const std::uint32_t count = left < chunk ? static_cast<std::uint32_t>(left) : chunk;
        const std::string request =
            GdbReadMemoryRequest(address + static_cast<std::uint32_t>(done), count);
        if (std::string problem = Exchange(request, reply, Timeouts.Reply); !problem.empty())
            return problem;
        if (reply.empty() || IsGdbError(reply)) return Refused(request, reply);
        if (std::string problem = ParseGdbHexBytes(reply, out.subspan(done, count));
            !problem.empty())
            return Refuse(request, problem);
        done += count;
    }
    return "";
}

std::string TGdbClient::WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    const std::uint32_t chunk = ChunkSize();
    std::string reply;
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t left = bytes.size() - done;
        const std::uint32_t count = left < chunk ? static_cast<std::uint32_t>(left) : chunk;
        const std::string request = GdbWriteMemoryRequest(
            address + static_cast<std::uint32_t>(done), bytes.subspan(done, count));
        if (std::string problem = Exchange(request, reply, Timeouts.Reply); !problem.empty())
            return problem;
        // Only "OK" accepts a piece. Anything else goes to Refused, and pieces written before it
        // stay written in the target.
        if (reply != "OK") return Refused(request, reply);
        done += count;
    }
    return "";
}

std::string TGdbClient::SetBreakpoint(std::uint32_t address, bool on) {
    const std::string request = GdbBreakpointRequest(on, address);
    std::string reply;
    if (std::string problem = Exchange(request, reply, Timeouts.Reply); !problem.empty())
        return problem;
    if (reply != "OK") return Refused(request, reply);
    // Inserted changes only after "OK", so it mirrors what the stub accepted. Inserting an address
    // twice keeps one entry, and removing an absent address leaves the set as it was.
    if (on)
        Inserted.insert(address);
    else
        Inserted.erase(address);
    return "";
}

std::string TGdbClient::Step(TGdbStop& stop) {
    if (!Link.IsOpen()) return "Kelpo is not connected to " + Where.Name() + ".";
    if (IsRunning) return "The target at " + Where.Name() + " is running.";
    // The Stop time-out covers both sending "s" and waiting for its stop reply.
    const TGdbDeadline deadline = TGdbDeadline::In(Timeouts.Stop);
    if (std::string problem = Link.Send("s", deadline); !problem.empty()) return Fail("s", problem);
    // IsRunning is set only after a good send; a failed send goes through Fail, which clears it.
    IsRunning = true;
    return AwaitStop("s", stop, deadline);
}

std::string TGdbClient::Continue() {
    if (!Link.IsOpen()) return "Kelpo is not connected to " + Where.Name() + ".";
    // Calling Continue on a running target is a no-op success. No reply is awaited here;
    // CollectStop or Interrupt picks up the stop later.
    if (IsRunning) return "";
    if (std::string problem = Link.Send("c", TGdbDeadline::In(Timeouts.Reply)); !problem.empty())
        return Fail("c", problem);
    IsRunning = true;
    return "";
}

std::string TGdbClient::Interrupt(TGdbStop& stop) {
    // A stopped target sends nothing and gets back the last recorded stop.
    if (!IsRunning) {
        stop = Stop;
        return "";
    }
    const TGdbDeadline deadline = TGdbDeadline::In(Timeouts.Stop);
    // The interrupt goes out as raw bytes through SendInterrupt rather than as a framed packet,
    // and its answer is the stop reply that AwaitStop reads.
    if (std::string problem = Link.SendInterrupt(deadline); !problem.empty())
        return Fail("interrupt", problem);
    return AwaitStop("interrupt", stop, deadline);
}

// Never waits. stop stays empty unless a complete stop reply was read. Problems are reported
// against "c", the request that set the target running.
std::string TGdbClient::CollectStop(std::optional<TGdbStop>& stop) {
    stop.reset();
    // A bounded number of packets a call, so that console output without end cannot hold
    // the caller; the rest waits for the next call.
    for (int packets = 0; IsRunning && packets < 64; ++packets) {
        std::optional<std::string> reply;
        if (std::string problem = Link.ReceiveWaiting(reply); !problem.empty())
            return Fail("c", problem);
        if (!reply) return "";
        if (const std::optional<std::string> text = GdbConsoleText(*reply)) {
            if (Console) Console(*text);
            continue;
        }
        TGdbStop received;
        if (std::string problem = ParseGdbStop(*reply, received); !problem.empty())
            return Refuse("c", problem);
        Stopped(received);
        stop = received;
    }
    return "";
}

} // namespace kelpo
