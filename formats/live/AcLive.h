#pragma once
// A running target's memory as an image, named "live HOST:PORT": the range as last read
// through a GDB stub. Refresh (its Load) stops a running target, reads the registers and the
// bytes asked for first, then the rest of the range in parts, and lets the target go on; each
// part that arrives changes the edit revision, so that what depends on the bytes is redone.
// Writes (typing, NOP, Restore, undo and redo) go to the target at once; one the target
// refuses is reported and taken back in the image. The modified marks show the bytes written
// from Kelpo since connecting. It has no file: Save As writes the snapshot with the edits in
// place. Unlike the file kinds, a refresh keeps the edit history: the bytes written are
// already in the target.
//
// Threads: the session's worker does the talking; what it brings back waits in the image's
// inbox until the owner's thread takes it (TakeArrivals), which applies it and calls the
// notices there. The wake-up, called on the worker whenever something waits, is how a
// window learns to take it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/live/GdbSession.h"
#include "image/kinds/Access.h"
#include "image/kinds/DataArea.h"

namespace kelpo {

inline constexpr std::uint32_t LiveDefaultAddress = 0x80000000;
// A retail console's main memory, and a development console's.
inline constexpr std::uint32_t LiveDefaultSize = 2 * 1024 * 1024;
inline constexpr std::uint32_t LiveLargeSize = 8 * 1024 * 1024;
// A refresh reads the range in parts of this size, with a notice for each.
inline constexpr std::uint32_t LivePartSize = 256 * 1024;

// Called on the owner's thread, from TakeArrivals.
struct TLiveNotices {
    // Bytes changed from outside: a part of a refresh arrived, or a refused write went back.
    std::function<void(TAddressSpan span)> BytesChanged;
    // A refresh ended: "" when every part arrived, otherwise why not.
    std::function<void(const std::string& problem)> RefreshDone;
    std::function<void(const TGdbRegisters& registers)> RegistersChanged;
    std::function<void(const TGdbStop& stop)> TargetStopped;
    std::function<void(bool connected)> ConnectionChanged;
    std::function<void(const std::set<std::uint32_t>& breakpoints)> BreakpointsChanged;
    std::function<void(const std::string& text)> Console;
    // A problem to tell the user; without this notice it goes to ShowMessage.
    std::function<void(const std::string& problem)> Problem;
};

class TAcLive : public TAccess {
public:
    // The range from first on, size bytes (1 to LiveLargeSize). Nothing is asked of the stub
    // before the first Load.
    explicit TAcLive(TGdbEndpoint endpoint, std::uint32_t first = LiveDefaultAddress,
                     std::uint32_t size = LiveDefaultSize, TGdbTimeouts timeouts = {});
    // Waits for the request under way, drops the rest, and detaches from the stub.
    ~TAcLive() override;

    // "live HOST:PORT", for captions.
    std::string Name() const { return "live " + Where.Name(); }
    const TGdbEndpoint& Endpoint() const { return Where; }

    std::uint8_t ReadByte(std::uint32_t address) const override;
    // Stores the byte and marks it modified; it goes to the target when the action ends
    // (EditDone), or before anything else the image is asked to do.
    void WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool IsModified(std::uint32_t address) const override;
    // Refresh: connects first when not connected (again after a lost connection). Returns
    // at once; the parts arrive through TakeArrivals. A Load while another waits to begin
    // is the same refresh.
    void Load() override;
    void Save() override {}
    // Stores the byte with the flag; a changed value goes to the target as WriteByte's does.
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) override;
    // The action's bytes go to the target at once, as one write for each run of them.
    void EditDone() override { Flush(); }
    // Save As places the snapshot's bytes by their offset in the range.
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address - LowAddress;
    }
    TAddressSpan HeldAddresses() const override { return {LowAddress, Size}; }
    const std::uint8_t* HeldBytes() const override { return Area.Bytes(); }

    // The bytes each later refresh reads first (those a window shows), before the rest.
    void AskFirst(TAddressSpan span) { First = span; }
    // The target's run, on the worker; stops arrive as TargetStopped, problems as Problem.
    void Pause();
    void Continue();
    void Step();
    void SetBreakpoint(std::uint32_t address, bool on);
    // Lets the target go on without Kelpo; a Load connects again.
    void Detach();

    // Called on the worker thread whenever arrivals wait; set before the first Load.
    void SetWake(std::function<void()> wake);
    // Applies what has arrived, on the owner's thread; how many arrivals there were.
    std::size_t TakeArrivals();
    // Blocks until something arrives or the time is up: for plain programs and tests.
    bool WaitForArrivals(std::chrono::milliseconds limit);
    // Takes arrivals until no refresh or write is outstanding, or the time is up; false then.
    bool Settle(std::chrono::milliseconds limit);

    TLiveNotices Notices;
    // Refresh each time the target stops.
    bool AutoRefresh = true;

    // As of the last request finished.
    bool Connected() const { return Session.Connected(); }
    bool Running() const { return Session.Running(); }
    // As of the arrivals taken.
    bool Refreshing() const { return RefreshesUnderWay > 0; }
    std::size_t WritesUnderWay() const { return Writes.size() + (Open.empty() ? 0 : 1); }
    const TGdbRegisters& Registers() const { return LastRegisters; }
    const std::optional<TGdbStop>& LastStop() const { return Stop; }
    const std::set<std::uint32_t>& Breakpoints() const { return Breaks; }

private:
    // What the worker brings back, applied in order on the owner's thread.
    struct TArrival {
        enum class TKind {
            Connected,
            Lost,
            Registers,
            Bytes,
            RefreshDone,
            WriteDone,
            Stopped,
            Breakpoint,
            Console,
            Problem,
        };
        TKind Kind = TKind::Problem;
        std::uint32_t Address = 0;
        std::vector<std::uint8_t> Bytes;
        TGdbRegisters Registers;
        TGdbStop Stop;
        std::string Text; // a problem, or console output
        std::uint64_t Id = 0;
        bool On = false;
    };
    // A byte written since the last action ended, with the value and flag it replaced.
    struct TOpenByte {
        std::uint32_t Address = 0;
        std::uint8_t Value = 0;
        std::uint8_t Old = 0;
        bool OldFlag = false;
    };
    // A write sent and not yet answered, with the bytes and flags it replaced: where the
    // target refuses it, the image goes back to them.
    struct TPendingWrite {
        std::uint64_t Id = 0;
        std::uint32_t Address = 0;
        std::vector<std::uint8_t> OldValues;
        std::vector<std::uint8_t> OldFlags;
        bool Covers(std::uint32_t address) const { return address - Address < OldValues.size(); }
    };

    std::uint32_t Position(std::uint32_t address) const { return address - LowAddress; }
    void Note(std::uint32_t address, std::uint8_t value, std::uint8_t old, bool oldFlag);
    // Sends the bytes written since the last action ended, one "M" for each run of
    // neighbouring bytes.
    void Flush();
    void SendRun(std::uint32_t address, std::vector<std::uint8_t> values,
                 std::vector<std::uint8_t> olds, std::vector<std::uint8_t> flags);
    void Deliver(TArrival arrival);
    void DeliverText(TArrival::TKind kind, std::string text);
    // A request's result that is worth a word only when it is a problem.
    TGdbSession::TDone Reporting();
    void Apply(TArrival& arrival);
    void ApplyBytes(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void ApplyWriteDone(std::uint64_t id, const std::string& problem);
    void Report(const std::string& problem);
    // On the worker: the registers and the range, the first span first.
    std::string ReadSnapshot(TGdbClient& client, TAddressSpan first);

    TGdbEndpoint Where;
    std::uint32_t Size;
    TDataArea Area;
    TAddressSpan First{};
    TGdbRegisters LastRegisters;
    std::optional<TGdbStop> Stop;
    std::set<std::uint32_t> Breaks;
    std::vector<TOpenByte> Open;
    std::deque<TPendingWrite> Writes;
    std::uint64_t NextWrite = 1;
    int RefreshesUnderWay = 0;
    bool HasSnapshot = false;
    bool Quiet = false; // putting bytes back: nothing goes to the target
    std::string Loss;   // why the connection ended, once told
    std::atomic<bool> RefreshWaiting{false};

    std::mutex InboxLock;
    std::condition_variable InboxSignal;
    std::deque<TArrival> Inbox;
    std::function<void()> Wake;

    // Last, so that its worker ends before anything it delivers to goes.
    TGdbSession Session;
};

} // namespace kelpo
