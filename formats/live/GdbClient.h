#pragma once
// A GDB stub as Kelpo uses it, one request at a time on the caller's thread: connect and
// agree on the packet size and acknowledgements, then the registers, memory in pieces the
// stub allows, breakpoints, step, continue and the interrupt, and detach. Every request
// waits at most its time-out. A stub that stops answering, closes the connection or sends
// what no request asked for ends the connection with the problem; an error reply ("E01")
// only refuses the one request. Connect again to go on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "formats/live/GdbConnection.h"
#include "formats/live/GdbReplies.h"

namespace kelpo {

struct TGdbEndpoint {
    std::string Host = "127.0.0.1";
    std::uint16_t Port = 2345;
    // "HOST:PORT", as captions and messages name it.
    std::string Name() const { return Host + ":" + std::to_string(Port); }
};

// How long each kind of wait may last.
struct TGdbTimeouts {
    // Until the stub takes the connection.
    std::chrono::milliseconds Connect{3000};
    // Until the whole reply to a request has come (registers, one piece of memory, a write,
    // a breakpoint, qSupported); an emulator answers these at once.
    std::chrono::milliseconds Reply{2000};
    // Until a step's stop reply, or the stop after an interrupt, has come: the target may
    // have to finish an instruction or a system call first.
    std::chrono::milliseconds Stop{5000};
};

class TGdbClient {
public:
    explicit TGdbClient(TGdbTimeouts timeouts = {}) : Timeouts(timeouts) {}

    // Connects, asks for the stub's features, turns acknowledgements off where the stub
    // offers it, and asks why the target stopped. A stub that gives no stop reason while the
    // target runs is sent the interrupt (FoundRunning then).
    std::string Connect(const TGdbEndpoint& endpoint);
    // Closes the connection without a word to the stub: the target stays as it is.
    void Disconnect();
    // "D": the stub lets the target go on without a debugger. Stops a running target first.
    std::string Detach();

    bool Connected() const { return Link.IsOpen(); }
    bool Running() const { return IsRunning; }
    bool FoundRunning() const { return WasRunning; }
    const TGdbEndpoint& Endpoint() const { return Where; }
    const TGdbFeatures& Features() const { return Offered; }
    // The most memory bytes one request carries.
    std::uint32_t ChunkSize() const { return GdbChunkSize(Offered.PacketSize); }
    const TGdbStop& LastStop() const { return Stop; }
    const std::set<std::uint32_t>& Breakpoints() const { return Inserted; }
    // What ended the last connection; empty while connected or after Disconnect.
    const std::string& LostBecause() const { return Lost; }
    // For a caller that waits for a stop while the target runs: the connection to wait on,
    // and whether CollectStop has bytes to go through without waiting.
    int Descriptor() const { return Link.Descriptor(); }
    bool HasUnread() const { return Link.HasUnread(); }

    std::string ReadRegisters(TGdbRegisters& registers);
    // Exactly out.size() bytes from the address on (wrapping past 0xFFFFFFFF).
    std::string ReadMemory(std::uint32_t address, std::span<std::uint8_t> out);
    std::string WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes);
    std::string SetBreakpoint(std::uint32_t address, bool on);
    // One instruction; the stop it ends in.
    std::string Step(TGdbStop& stop);
    // Lets the target run; the stub says nothing until it stops.
    std::string Continue();
    // Stops a running target and gives the stop; a stopped target is left as it is.
    std::string Interrupt(TGdbStop& stop);
    // While the target runs: the stop, once its reply has come, read without waiting.
    std::string CollectStop(std::optional<TGdbStop>& stop);

    // Console output the stub sends while the target runs, on the thread that waits.
    std::function<void(const std::string& text)> Console;

private:
    // Sends the request and gives the reply's data; while the target runs toward a stop,
    // console output is passed on and the wait goes on.
    std::string Exchange(std::string_view request, std::string& reply,
                         std::chrono::milliseconds limit);
    std::string AwaitStop(std::string_view request, TGdbStop& stop, TGdbDeadline deadline);
    // Ends the connection and says why, naming the request.
    std::string Fail(std::string_view request, const std::string& problem);
    // A reply that is not of the request's form ends the connection: the stub is not to be
    // trusted with the next one.
    std::string Refuse(std::string_view request, const std::string& problem);
    // An error reply, or an empty one (not offered), refuses only the request.
    std::string Refused(std::string_view request, std::string_view reply);
    std::string Stopped(const TGdbStop& stop);

    TGdbTimeouts Timeouts;
    TGdbConnection Link;
    TGdbEndpoint Where;
    TGdbFeatures Offered;
    TGdbStop Stop;
    std::set<std::uint32_t> Inserted;
    std::string Lost;
    bool IsRunning = false;
    bool WasRunning = false;
};

// The request as messages name it: short ones whole, long ones cut.
std::string NameGdbRequest(std::string_view request);

} // namespace kelpo
