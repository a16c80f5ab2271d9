/*
 * Shows a target's memory, reached through a GDB session, as an editable image whose work is split
 * across two threads. Edits are stored in the area at once and noted in Open; Flush, run at
 * EditDone and before each other request, groups them into runs and hands each to the session as a
 * pending write that remembers the bytes it replaced. The session's worker answers with arrivals
 * (bytes read, write results, stops, connection changes) that Deliver queues under InboxLock.
 * TakeArrivals, on the owner's thread, applies them in order, settles pending writes and calls the
 * notices.
 */
#include "formats/live/AcLive.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"

namespace kelpo {

namespace {

// Called in the initialiser list, so a bad size throws before Area or the session is built.
std::uint32_t CheckedSize(std::uint32_t size) {
    if (size == 0 || size > LiveLargeSize)
        throw std::invalid_argument("a live image holds 1 to 8 MiB");
    return size;
}

} // namespace

TAcLive::TAcLive(TGdbEndpoint endpoint, std::uint32_t first, std::uint32_t size,
                 TGdbTimeouts timeouts)
    : Where(std::move(endpoint)), Size(CheckedSize(size)), Area(size),
      Session(timeouts,
              TGdbSession::TEvents{
                  [this](const TGdbStop& stop, const TGdbRegisters& registers) {
                      // The session's events only queue arrivals; what they mean is worked out in
                      // Apply, on the owner's thread.
                      TArrival arrival;
                      arrival.Kind = TArrival::TKind::Stopped;
                      arrival.Stop = stop;
                      arrival.Registers = registers;
                      Deliver(std::move(arrival));
                  },
                  [this](const std::string& text) { DeliverText(TArrival::TKind::Console, text); },
                  [this](const std::string& problem) {
                      DeliverText(TArrival::TKind::Lost, problem);
                  }}) {
    LowAddress = first;
    HighAddress = first + size - 1;
    First = {first, 0};
    // The snapshot is the range, zero until read, so that Save As always writes it whole.
    FileBytes.assign(size, 0);
}

TAcLive::~TAcLive() = default;

std::uint8_t TAcLive::ReadByte(std::uint32_t address) const {
    // Addresses outside the range read 0 without reaching the area.
    return OutOfRange(address) ? 0 : Area.Read(Position(address));
}

bool TAcLive::IsModified(std::uint32_t address) const {
    return Area.IsModified(Position(address));
}

void TAcLive::WriteByte(std::uint32_t address, std::uint8_t value) {
    if (OutOfRange(address)) return;
    const std::uint32_t position = Position(address);
    const std::uint8_t old = Area.Read(position);
    const bool oldFlag = Area.IsModified(position);
    Area.Write(position, value);
    // Every write is noted, even one of an equal value; Quiet is set only while a refused write is
    // put back, so those bytes are not sent again.
    if (!Quiet) Note(address, value, old, oldFlag);
}

void TAcLive::PutByte(std::uint32_t address, std::uint8_t value, bool modified) {
    if (OutOfRange(address)) return;
    const std::uint32_t position = Position(address);
    const std::uint8_t old = Area.Read(position);
    const bool oldFlag = Area.IsModified(position);
    Area.Put(position, value, modified);
    // Unlike WriteByte, an unchanged value is not sent: only its flag moved.
    if (!Quiet && value != old) Note(address, value, old, oldFlag);
}

void TAcLive::Note(std::uint32_t address, std::uint8_t value, std::uint8_t old, bool oldFlag) {
    Open.push_back({address, value, old, oldFlag});
}

void TAcLive::Flush() {
    if (Open.empty()) return;
    std::vector<TOpenByte> open;
    open.swap(Open);
    // Runs are built in the order the bytes were noted. Example: writes at 0x100, 0x101, 0x100 and
    // 0x105 give a run of two bytes at 0x100, its first byte holding the second value written
    // there, and a run of one at 0x105.
    std::uint32_t first = open.front().Address;
    std::vector<std::uint8_t> values, olds, flags;
    for (const TOpenByte& byte : open) {
        const std::uint32_t offset = byte.Address - first;
        if (offset < values.size()) {
            // Written again in the same action: the last value goes, the first old one stays.
            values[offset] = byte.Value;
            continue;
        }
        // A gap, a byte below the run's start (its offset wraps to a large number) or a run
        // already GdbMaxChunk bytes long ends the run.
        if (offset != values.size() || values.size() == GdbMaxChunk) {
            SendRun(first, std::move(values), std::move(olds), std::move(flags));
            values.clear();
            olds.clear();
            flags.clear();
            first = byte.Address;
        }
        values.push_back(byte.Value);
        olds.push_back(byte.Old);
        flags.push_back(byte.OldFlag ? 1 : 0);
    }
    // Open was not empty, so this last run holds at least one byte.
    SendRun(first, std::move(values), std::move(olds), std::move(flags));
}

void TAcLive::SendRun(std::uint32_t address, std::vector<std::uint8_t> values,
                      std::vector<std::uint8_t> olds, std::vector<std::uint8_t> flags) {
    // The pending write is recorded before the request goes out, so its WriteDone arrival finds it
    // by id; ids rise, so Writes stays in sending order.
    const std::uint64_t id = NextWrite++;
    Writes.push_back({id, address, std::move(olds), std::move(flags)});
    Session.WriteMemory(address, std::move(values), [this, id](const std::string& problem) {
        TArrival arrival;
        arrival.Kind = TArrival::TKind::WriteDone;
        arrival.Id = id;
        arrival.Text = problem;
        Deliver(std::move(arrival));
    });
}

void TAcLive::Load() {
    // Edits not yet sent are handed to the session before the refresh is.
    Flush();
    // A refresh that has not begun yet will read everything this one would.
    if (RefreshWaiting.exchange(true)) return;
    // Raised for each refresh queued and lowered by its RefreshDone; the worker clears
    // RefreshWaiting as the read begins, so a Load after that queues another refresh.
    ++RefreshesUnderWay;
    Session.Run([this](TGdbClient& client) {
        if (client.Connected()) return;
        // Connect's result, empty on success, comes back as a Connected arrival.
        DeliverText(TArrival::TKind::Connected, client.Connect(Where));
    });
    // Copied now: an AskFirst after this Load affects only later refreshes.
    const TAddressSpan first = First;
    Session.RunStopped(
        [this, first](TGdbClient& client) {
            RefreshWaiting = false;
            return ReadSnapshot(client, first);
        },
        [this](const std::string& problem) { DeliverText(TArrival::TKind::RefreshDone, problem); });
}

std::string TAcLive::ReadSnapshot(TGdbClient& client, TAddressSpan first) {
    // With no connection the refresh ends with why it was lost, or a plain message when no reason
    // was kept.
    if (!client.Connected())
        return client.LostBecause().empty() ? "Kelpo is not connected to " + Where.Name() + "."
                                            : client.LostBecause();
    TGdbRegisters registers;
    if (std::string problem = client.ReadRegisters(registers); !problem.empty()) {
        // A register read that cost the connection ends the refresh; otherwise it is reported and
        // the bytes are still read.
        if (!client.Connected()) return problem;
        DeliverText(TArrival::TKind::Problem, problem);
    } else {
        TArrival arrival;
        arrival.Kind = TArrival::TKind::Registers;
        arrival.Registers = std::move(registers);
        Deliver(std::move(arrival));
    }

    // The parts as offsets into the range: the span asked for first, then on from its end
    // to the range's end, then from the range's start up to it.
    const std::uint32_t low = LowAddress;
    std::uint32_t firstOffset = first.First - low;
    std::uint32_t firstCount = 0;
    // A first span starting below the range wraps to an offset past Size, so it gives no first
    // part and the rest is read from the range's start. Example: Size 0x200000 and 0x1000 bytes at
    // offset 0x100000 give that part, then 0x101000, 0x141000, 0x181000 and 0x1C1000 (0x3F000
    // bytes), then 0, 0x40000, 0x80000 and 0xC0000.
    if (firstOffset < Size)
        firstCount = std::min(first.Count, Size - firstOffset);
    else
        firstOffset = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts;
    if (firstCount > 0) parts.emplace_back(firstOffset, firstCount);
    auto split = [&parts](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t at = from; at < to; at += std::min(LivePartSize, to - at))
            parts.emplace_back(at, std::min(LivePartSize, to - at));
    };
    split(firstOffset + firstCount, Size);
    split(0, firstOffset);

    for (const auto& [offset, count] : parts) {
        // Closing the session stops the read between parts, and the refresh then ends with no
        // problem.
        if (Session.Closing()) return "";
        std::vector<std::uint8_t> bytes(count);
        if (std::string problem = client.ReadMemory(low + offset, bytes); !problem.empty())
            return problem;
        TArrival arrival;
        arrival.Kind = TArrival::TKind::Bytes;
        arrival.Address = low + offset;
        arrival.Bytes = std::move(bytes);
        // Each part is its own arrival, so each gets its BytesChanged notice as soon as it is
        // taken.
        Deliver(std::move(arrival));
    }
    return "";
}

void TAcLive::Pause() {
    // Edits go out before the target's run state changes; Continue, Step, SetBreakpoint and Detach
    // do the same.
    Flush();
    Session.Pause(Reporting());
}

void TAcLive::Continue() {
    Flush();
    Session.Continue(Reporting());
}

void TAcLive::Step() {
    Flush();
    Session.Step(Reporting());
}

void TAcLive::SetBreakpoint(std::uint32_t address, bool on) {
    Flush();
    // Breaks changes only when the arrival reports success, so it follows what the stub accepted.
    Session.SetBreakpoint(address, on, [this, address, on](const std::string& problem) {
        TArrival arrival;
        arrival.Kind = TArrival::TKind::Breakpoint;
        arrival.Address = address;
        arrival.On = on;
        arrival.Text = problem;
        Deliver(std::move(arrival));
    });
}

void TAcLive::Detach() {
    Flush();
    // Detach's result arrives as Lost: on success nothing is reported, but the connection is shown
    // as gone.
    Session.Detach(
        [this](const std::string& problem) { DeliverText(TArrival::TKind::Lost, problem); });
}

TGdbSession::TDone TAcLive::Reporting() {
    return [this](const std::string& problem) {
        if (!problem.empty()) DeliverText(TArrival::TKind::Problem, problem);
    };
}

void TAcLive::DeliverText(TArrival::TKind kind, std::string text) {
    TArrival arrival;
    arrival.Kind = kind;
    arrival.Text = std::move(text);
    Deliver(std::move(arrival));
}

void TAcLive::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> guard(InboxLock);
    Wake = std::move(wake);
}

void TAcLive::Deliver(TArrival arrival) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> guard(InboxLock);
        Inbox.push_back(std::move(arrival));
        // Wake is copied under the lock and called outside it, so a wake-up that calls back into
        // the image cannot deadlock on InboxLock.
        wake = Wake;
    }
    InboxSignal.notify_all();
    if (wake) wake();
}

bool TAcLive::WaitForArrivals(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(InboxLock);
    // True when arrivals wait, false when the limit passed with none.
    return InboxSignal.wait_for(guard, limit, [this] { return !Inbox.empty(); });
}

std::size_t TAcLive::TakeArrivals() {
    // Flushing first puts every edit in Writes, where ApplyBytes keeps it over the bytes read.
    Flush();
    std::deque<TArrival> arrived;
    {
        std::lock_guard<std::mutex> guard(InboxLock);
        // Swapping empties the inbox under the lock; Apply then runs without it, and arrivals
        // delivered meanwhile wait for the next take.
        arrived.swap(Inbox);
    }
    for (TArrival& arrival : arrived)
        Apply(arrival);
    return arrived.size();
}

bool TAcLive::Settle(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    TakeArrivals();
    // WritesUnderWay also counts unsent edits, which TakeArrivals sends; each wait is cut to the
    // time left, so the limit holds.
    while (Refreshing() || WritesUnderWay() > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        WaitForArrivals(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        TakeArrivals();
    }
    return true;
}

void TAcLive::Report(const std::string& problem) {
    // A lost connection is told once, not again by each request it ended.
    if (problem == Loss) return;
    if (Notices.Problem)
        Notices.Problem(problem);
    else
        ShowMessage(problem);
}

void TAcLive::Apply(TArrival& arrival) {
    switch (arrival.Kind) {
    case TArrival::TKind::Connected:
        if (!arrival.Text.empty()) break; // told by the refresh that asked for it
        // A new connection clears Loss, so that its own later loss is told.
        Loss.clear();
        if (Notices.ConnectionChanged) Notices.ConnectionChanged(true);
        break;
    case TArrival::TKind::Lost:
        if (!arrival.Text.empty()) Report(arrival.Text);
        // Kept so that requests ended by this loss, failing with the same words, are not reported
        // again.
        Loss = arrival.Text;
        if (Notices.ConnectionChanged) Notices.ConnectionChanged(false);
        break;
    case TArrival::TKind::Registers:
        LastRegisters = std::move(arrival.Registers);
        if (Notices.RegistersChanged) Notices.RegistersChanged(LastRegisters);
        break;
    case TArrival::TKind::Bytes:
        ApplyBytes(arrival.Address, arrival.Bytes);
        break;
    case TArrival::TKind::RefreshDone:
        --RefreshesUnderWay;
        if (!arrival.Text.empty()) {
            // A refresh that fails after some part has arrived leaves the image usable.
            if (!HasSnapshot) Failed = true;
            Report(arrival.Text);
        }
        if (Notices.RefreshDone) Notices.RefreshDone(arrival.Text);
        break;
    case TArrival::TKind::WriteDone:
        ApplyWriteDone(arrival.Id, arrival.Text);
        break;
    case TArrival::TKind::Stopped:
        Stop = arrival.Stop;
        // A stop that brings no registers keeps the last ones.
        if (!arrival.Registers.Values.empty()) {
            LastRegisters = std::move(arrival.Registers);
            if (Notices.RegistersChanged) Notices.RegistersChanged(LastRegisters);
        }
        if (Notices.TargetStopped) Notices.TargetStopped(*Stop);
        // Each stop refreshes unless AutoRefresh is off or the stop has ended.
        if (AutoRefresh && !Stop->Ended()) Load();
        break;
    case TArrival::TKind::Breakpoint:
        if (!arrival.Text.empty()) {
            Report(arrival.Text);
            break;
        }
        if (arrival.On)
            Breaks.insert(arrival.Address);
        else
            Breaks.erase(arrival.Address);
        if (Notices.BreakpointsChanged) Notices.BreakpointsChanged(Breaks);
        break;
    case TArrival::TKind::Console:
        if (Notices.Console) Notices.Console(arrival.Text);
        break;
    case TArrival::TKind::Problem:
        Report(arrival.Text);
        break;
    }
}

void TAcLive::ApplyBytes(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t offset = Position(address);
    // A part that does not lie wholly within the range is dropped.
    if (offset >= Size || bytes.size() > Size - offset) return;
    // Bytes whose writes are still on their way keep the value written; what was read
    // becomes the value a refused write goes back to (the earliest write's, which the
    // later ones take over should it be refused).
    std::vector<std::pair<std::uint32_t, std::uint8_t>> kept;
    std::unordered_set<std::uint32_t> seen;
    for (TPendingWrite& write : Writes) {
        for (std::size_t i = 0; i < write.OldValues.size(); ++i) {
            const std::uint32_t position = Position(write.Address + static_cast<std::uint32_t>(i));
            // The unsigned test also skips positions below the part; seen keeps only the first
            // write met for a position, and Writes is in sending order, so that is the earliest.
            if (position - offset >= bytes.size() || !seen.insert(position).second) continue;
            kept.emplace_back(position, Area.Read(position));
            write.OldValues[i] = bytes[position - offset];
        }
    }
    // Fill overwrites everything with what was read, then the kept values are put back; FileBytes
    // takes the bytes read, not the edits.
    Area.Fill(offset, bytes.data(), bytes.size());
    std::copy(bytes.begin(), bytes.end(), FileBytes.begin() + offset);
    for (const auto& [position, value] : kept)
        Area.Put(position, value, Area.IsModified(position));
    HasSnapshot = true;
    // Any part arriving clears the failure of an earlier refresh.
    Failed = false;
    NoteBytesChanged();
    if (Notices.BytesChanged)
        Notices.BytesChanged({address, static_cast<std::uint32_t>(bytes.size())});
}

void TAcLive::ApplyWriteDone(std::uint64_t id, const std::string& problem) {
    const auto done = std::find_if(Writes.begin(), Writes.end(),
                                   [id](const TPendingWrite& write) { return write.Id == id; });
    // An id no longer pending is ignored.
    if (done == Writes.end()) return;
    if (problem.empty()) {
        Writes.erase(done);
        return;
    }
    // The target keeps what it had: each byte goes back to it, unless a later write to the
    // byte is still on its way; that one then goes back to it in turn, should it fail too.
    const TPendingWrite refused = std::move(*done);
    Writes.erase(done);
    // Quiet keeps PutByte from noting, so the old values are not written to the target again.
    Quiet = true;
    for (std::size_t i = 0; i < refused.OldValues.size(); ++i) {
        const std::uint32_t address = refused.Address + static_cast<std::uint32_t>(i);
        const auto later =
            std::find_if(Writes.begin(), Writes.end(),
                         [address](const TPendingWrite& write) { return write.Covers(address); });
        // Example: writes 1 and 2 both change a byte the target held as 5, write 2 having replaced
        // write 1's value; when 1 is refused, 2 takes over 5 and the image keeps 2's value, and
        // when 2 is refused too, 5 goes back.
        if (later != Writes.end()) {
            later->OldValues[address - later->Address] = refused.OldValues[i];
            later->OldFlags[address - later->Address] = refused.OldFlags[i];
        } else {
            PutByte(address, refused.OldValues[i], refused.OldFlags[i] != 0);
        }
    }
    Quiet = false;
    NoteBytesChanged();
    const std::size_t count = refused.OldValues.size();
    // Example: a refused write of 4 bytes adds that the 4 bytes from its address are back as the
    // target has them.
    Report(problem +
           (count == 1 ? std::string(" The byte at ") + HexText8(refused.Address) + " is"
                       : std::string(" The ") + std::to_string(count) + " bytes from " +
                             HexText8(refused.Address) + " are") +
           " back as the target has " + (count == 1 ? "it." : "them."));
    if (Notices.BytesChanged)
        Notices.BytesChanged(
            {refused.Address, static_cast<std::uint32_t>(refused.OldValues.size())});
}

} // namespace kelpo
