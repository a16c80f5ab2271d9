/*
 * Runs a GDB remote-protocol server on a loopback port the system picks, using a thread of its own
 * and one connection at a time. It serves a zero-filled memory block starting at Base and an array
 * of registers. Test-thread methods and the serving thread share state under Lock. Converse splits
 * incoming bytes into packets and checks each checksum, acknowledging unless no-ack mode is on.
 * Each packet goes to the override hook, if set, and otherwise to Answer. A byte written to the
 * stop pipe wakes every poll, which lets the destructor end the thread.
 */
#include "support/FakeGdbStub.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "formats/live/GdbPacket.h"

namespace kelpo::testing {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::string HexByte(std::uint8_t value) {
    // For example, 0xA5 gives "a5": lowercase, always two digits.
    return {HexDigits[value >> 4], HexDigits[value & 0xF]};
}

// "addr,len" of a memory request, both hexadecimal.
bool ParseRange(const std::string& text, std::uint32_t& address, std::uint32_t& count) {
    const std::size_t comma = text.find(',');
    // Needs text on both sides of the comma, so ",10" and "100," fail.
    if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) return false;
    try {
        std::size_t used = 0;
        const unsigned long a = std::stoul(text.substr(0, comma), &used, 16);
        // used must reach the comma, so "1g,4" fails where stoul stops at 'g'.
        if (used != comma) return false;
        const unsigned long n = std::stoul(text.substr(comma + 1), &used, 16);
        if (used != text.size() - comma - 1) return false;
        address = static_cast<std::uint32_t>(a);
        count = static_cast<std::uint32_t>(n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TFakeGdbStub::TFakeGdbStub(std::uint32_t base, std::uint32_t size, TBehaviour behaviour)
    : Base(base), Behaviour(behaviour), Bytes(size), Registers(behaviour.RegisterCount) {
    for (std::size_t i = 0; i < Registers.size(); ++i)
        Registers[i] = static_cast<std::uint32_t>(i * 0x01010101U);
    if (Registers.size() > MipsPcRegister) Registers[MipsPcRegister] = base + 0x100;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    StopRead = ends[0];
    StopWrite = ends[1];
    Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (Listener < 0 ||
        bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 4) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the fake stub cannot listen");
    ListenPort = ntohs(address.sin_port);
    // The thread starts last, after everything it reads is set.
    Thread = std::thread([this] { Serve(); });
}

TFakeGdbStub::~TFakeGdbStub() {
    const char stop = 1;
    // The stop byte makes StopRead readable. That wakes Serve's poll, Converse's poll and
    // SendRaw's wait between bytes.
    [[maybe_unused]] const ssize_t written = write(StopWrite, &stop, 1);
    // Joined before closing, so the thread never polls a descriptor that has been closed.
    Thread.join();
    close(Listener);
    close(StopRead);
    close(StopWrite);
}

void TFakeGdbStub::SetOverride(std::function<std::optional<std::string>(const std::string&)> hook) {
    std::lock_guard<std::mutex> guard(Lock);
    Hook = std::move(hook);
}

void TFakeGdbStub::SetTrickle(std::chrono::milliseconds gap) {
    std::lock_guard<std::mutex> guard(Lock);
    Gap = gap;
}

void TFakeGdbStub::CloseOn(const std::string& prefix) {
    std::lock_guard<std::mutex> guard(Lock);
    ClosePrefix = prefix;
    HasClosePrefix = true;
}

std::vector<std::uint8_t> TFakeGdbStub::Memory(std::uint32_t address, std::uint32_t count) const {
    std::lock_guard<std::mutex> guard(Lock);
    const std::uint32_t at = address - Base;
    return {Bytes.begin() + at, Bytes.begin() + at + count};
}

void TFakeGdbStub::SetMemory(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(Lock);
    std::copy(bytes.begin(), bytes.end(), Bytes.begin() + (address - Base));
}

std::uint32_t TFakeGdbStub::Register(std::size_t index) const {
    std::lock_guard<std::mutex> guard(Lock);
    return Registers.at(index);
}

void TFakeGdbStub::SetRegister(std::size_t index, std::uint32_t value) {
    std::lock_guard<std::mutex> guard(Lock);
    Registers.at(index) = value;
}

void TFakeGdbStub::SetRunning(bool running) {
    std::lock_guard<std::mutex> guard(Lock);
    IsRunning = running;
    // Restarts the countdown that Converse uses to stop at a breakpoint.
    RunningSince = std::chrono::steady_clock::now();
}

bool TFakeGdbStub::Running() const {
    std::lock_guard<std::mutex> guard(Lock);
    return IsRunning;
}

std::vector<std::string> TFakeGdbStub::Requests() const {
    std::lock_guard<std::mutex> guard(Lock);
    return Received;
}

void TFakeGdbStub::ClearRequests() {
    std::lock_guard<std::mutex> guard(Lock);
    Received.clear();
}

std::size_t TFakeGdbStub::Connections() const {
    std::lock_guard<std::mutex> guard(Lock);
    return Accepted;
}

std::set<std::uint32_t> TFakeGdbStub::Breakpoints() const {
    std::lock_guard<std::mutex> guard(Lock);
    return Breaks;
}

bool TFakeGdbStub::NoAckMode() const {
    std::lock_guard<std::mutex> guard(Lock);
    return !Acks;
}

bool TFakeGdbStub::InMemory(std::uint32_t address, std::uint32_t count) const {
    // The difference wraps in 32 bits and is then widened, so at + count cannot overflow. With
    // Base 0x80000000, address 0x7FFFFFFF gives 0xFFFFFFFF and fails.
    const std::uint64_t at = static_cast<std::uint32_t>(address - Base);
    return at + count <= Bytes.size();
}

void TFakeGdbStub::Serve() {
    for (;;) {
        pollfd waits[2] = {{Listener, POLLIN, 0}, {StopRead, POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is retried.
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) return;
        const int connection = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        const int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        {
            std::lock_guard<std::mutex> guard(Lock);
            ++Accepted;
            // Each new connection starts in ack mode, whatever the previous one chose.
            Acks = true;
        }
        // The next client is accepted only after this conversation ends.
        Converse(connection);
        close(connection);
    }
}

bool TFakeGdbStub::SendRaw(int connection, const std::string& bytes) {
    std::chrono::milliseconds gap;
    {
        std::lock_guard<std::mutex> guard(Lock);
        gap = Gap;
    }
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
    if (gap.count() == 0)
        return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    for (const char c : bytes) {
        if (send(connection, &c, 1, MSG_NOSIGNAL) != 1) return false;
        pollfd wait{StopRead, POLLIN, 0};
        // The poll serves as a sleep that the stop pipe can cut short: only a timeout, which
        // returns 0, goes on to the next byte.
        if (poll(&wait, 1, static_cast<int>(gap.count())) != 0) return false;
    }
    return true;
}

// Run-length encodes as GDB does: a character, then '*', then the repeat count plus 29. Seven '0's
// give extra 6, lowered to 5, so the output is 0, '*', '"' and a literal 0.
std::string TFakeGdbStub::EncodeRuns(const std::string& text) const {
    if (!Behaviour.RunLength) return text;
    std::string encoded;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == text[i])
            ++run;
        encoded += text[i];
        std::size_t extra = run - 1;
        std::size_t used = 1;
        while (extra >= 3) {
            // A cap of 97 keeps the count character at 126 ('~') or below.
            std::size_t take = extra > 97 ? 97 : extra;
            // '#' and '$' would end or start a packet.
            if (take == 6 || take == 7) take = 5;
            encoded += '*';
            encoded += static_cast<char>(take + 29);
            extra -= take;
            used += take;
        }
        encoded.append(extra, text[i]);
        used += extra;
        i += used;
    }
    return encoded;
}

bool TFakeGdbStub::Reply(int connection, const std::string& data) {
    // The checksum covers the data as sent, between '$' and '#'.
    std::string framed = "$" + data + "#";
    const std::uint8_t sum = GdbChecksum(data);
    framed += HexByte(sum);
    return SendRaw(connection, framed);
}

std::string TFakeGdbStub::StopText(int signal) const {
    std::string text = "T";
    text += HexByte(static_cast<std::uint8_t>(signal));
    // Signal 5 gives "T05thread:p01.01;".
    return text + "thread:p01.01;";
}

std::optional<std::string> TFakeGdbStub::Answer(const std::string& request, int) {
    std::lock_guard<std::mutex> guard(Lock);
    if (request.empty()) return "";
    // rfind from position 0 tests for a prefix.
    if (request.rfind("qSupported", 0) == 0) {
        std::string features;
        if (Behaviour.PacketSize != 0) {
            std::string size;
            // Digits are built from the lowest nibble up, so 4096 gives "1000".
            for (std::size_t v = Behaviour.PacketSize; v != 0; v >>= 4)
                size.insert(size.begin(), HexDigits[v & 0xF]);
            features = "PacketSize=" + size;
        }
        if (Behaviour.OfferNoAck)
            features += (features.empty() ? "" : ";") + std::string("QStartNoAckMode+");
        return features;
    }
    // An empty reply tells the client the mode is not supported.
    if (request == "QStartNoAckMode") return Behaviour.OfferNoAck ? "OK" : "";
    if (request == "?") {
        // nullopt sends no reply at all, so the client keeps waiting.
        if (IsRunning && !Behaviour.AnswerStopQueryWhileRunning) return std::nullopt;
        return StopText(LastSignal);
    }
    if (request == "g") {
        std::string text;
        for (const std::uint32_t value : Registers)
            for (int byte = 0; byte < 4; ++byte)
                text += HexByte(static_cast<std::uint8_t>(value >> (8 * byte)));
        return EncodeRuns(text);
    }
    if (request[0] == 'm') {
        std::uint32_t address = 0, count = 0;
        if (!ParseRange(request.substr(1), address, count)) return "E01";
        const std::size_t allowed =
            Behaviour.PacketSize == 0 ? GdbDefaultPacketSize : Behaviour.PacketSize;
        // Each byte takes two hex digits, so a PacketSize of 0x100 allows at most 128 bytes.
        if (2 * std::size_t{count} > allowed) return "E02";
        if (!InMemory(address, count)) return "E03";
        std::string text;
        text.reserve(2 * count);
        for (std::uint32_t i = 0; i < count; ++i)
            text += HexByte(Bytes[address - Base + i]);
        return EncodeRuns(text);
    }
    if (request[0] == 'M') {
        const std::size_t colon = request.find(':');
        std::uint32_t address = 0, count = 0;
        if (colon == std::string::npos ||
            !ParseRange(request.substr(1, colon - 1), address, count) ||
            request.size() - colon - 1 != 2 * std::size_t{count})
            return "E01";
        if (!InMemory(address, count)) return "E03";
        const std::uint32_t roFirst = Behaviour.ReadOnlyFirst;
        for (std::uint32_t i = 0; i < count; ++i)
            if (static_cast<std::uint32_t>(address + i - roFirst) < Behaviour.ReadOnlyCount)
                return "E0E";
        std::vector<std::uint8_t> values(count);
        // A non-empty result from ParseGdbHexBytes counts as a failure.
        if (!ParseGdbHexBytes(std::string_view(request).substr(colon + 1), values).empty())
            return "E01";
        std::copy(values.begin(), values.end(), Bytes.begin() + (address - Base));
        return "OK";
    }
    if (request == "c") {
        IsRunning = true;
        RunningSince = std::chrono::steady_clock::now();
        // Continue gets no reply now; the stop reply comes later, from Converse's timed wake or
        // from an interrupt.
        return std::nullopt;
    }
    if (request == "s") {
        if (Registers.size() > MipsPcRegister) Registers[MipsPcRegister] += 4;
        // A step moves the PC on by 4 and adds one to register 2.
        Registers[2] += 1;
        LastSignal = 5;
        return StopText(5);
    }
    if (request.rfind("Z0,", 0) == 0 || request.rfind("z0,", 0) == 0) {
        std::uint32_t address = 0, kind = 0;
        // The length field is read as kind, which must be 4.
        if (!ParseRange(request.substr(3), address, kind) || kind != 4) return "E01";
        if (request[0] == 'Z')
            Breaks.insert(address);
        else
            Breaks.erase(address);
        return "OK";
    }
    if (request == "D") {
        // Let go, the target goes on.
        IsRunning = true;
        RunningSince = std::chrono::steady_clock::now();
        return "OK";
    }
    // Any other packet gets the empty reply, which means unsupported.
    return "";
}

void TFakeGdbStub::Converse(int connection) {
    std::string packet;
    // Outside lies between packets, Inside collects the payload, and Sum1 and Sum2 read the two
    // checksum digits.
    enum { Outside, Inside, Sum1, Sum2 } state = Outside;
    std::string sumText;
    std::string lastReply;
    char buffer[65536];
    for (;;) {
        int wait = -1;
        {
            std::lock_guard<std::mutex> guard(Lock);
            // A timed wait applies only while running, with a run time that is not negative and at
            // least one breakpoint set.
            if (IsRunning && Behaviour.RunToBreakpoint.count() >= 0 && !Breaks.empty()) {
                const auto due = RunningSince + Behaviour.RunToBreakpoint;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    due - std::chrono::steady_clock::now());
                // An overdue stop gives 0, so poll returns at once.
                wait = left.count() < 0 ? 0 : static_cast<int>(left.count());
            }
        }
        pollfd waits[2] = {{connection, POLLIN, 0}, {StopRead, POLLIN, 0}};
        // A wait of -1 blocks until data or the stop pipe.
        const int ready = poll(waits, 2, wait);
        if (ready < 0) continue;
        if (waits[1].revents != 0) return;
        if (ready == 0) {
            std::string stop;
            {
                std::lock_guard<std::mutex> guard(Lock);
                IsRunning = false;
                // The set is ordered, so the target stops at its lowest breakpoint.
                if (Registers.size() > MipsPcRegister) Registers[MipsPcRegister] = *Breaks.begin();
                LastSignal = 5;
                stop = "T05swbreak:;thread:p01.01;";
            }
            // The reply is sent after the lock is released, because SendRaw takes the lock itself.
            if (!Reply(connection, stop)) return;
            continue;
        }
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        // 0 means the peer closed; below 0 is an error. Either way the conversation ends.
        if (count <= 0) return;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = buffer[i];
            switch (state) {
            case Outside:
                if (c == '$') {
                    packet.clear();
                    state = Inside;
                } else if (c == '-' && !lastReply.empty()) {
                    if (!SendRaw(connection, lastReply)) return;
                } else if (c == '\x03') {
                    bool stopped = false;
                    {
                        std::lock_guard<std::mutex> guard(Lock);
                        stopped = IsRunning;
                        IsRunning = false;
                        LastSignal = 2;
                    }
                    if (stopped && !Reply(connection, StopText(2))) return;
                }
                break;
            case Inside:
                if (c == '#')
                    state = Sum1;
                else
                    packet += c;
                break;
            case Sum1:
                sumText = c;
                state = Sum2;
                break;
            case Sum2: {
                sumText += c;
                state = Outside;
                bool acks = true;
                std::function<std::optional<std::string>(const std::string&)> hook;
                bool closeNow = false;
                {
                    std::lock_guard<std::mutex> guard(Lock);
                    acks = Acks;
                    hook = Hook;
                    // Every complete packet is recorded, including one whose checksum is wrong.
                    Received.push_back(packet);
                    closeNow = HasClosePrefix && packet.rfind(ClosePrefix, 0) == 0;
                    // The close prefix fires once, then is cleared.
                    if (closeNow) HasClosePrefix = false;
                }
                // On a mismatch, '-' is sent in ack mode and the packet is dropped unanswered.
                if (sumText != HexByte(GdbChecksum(packet))) {
                    if (acks) send(connection, "-", 1, MSG_NOSIGNAL);
                    break;
                }
                if (acks && send(connection, "+", 1, MSG_NOSIGNAL) != 1) return;
                // The connection closes after the ack and before any reply.
                if (closeNow) return;
                if (hook) {
                    if (const std::optional<std::string> raw = hook(packet)) {
                        // The hook's text is sent as it is, unframed, and kept for a resend on
                        // '-'.
                        lastReply = *raw;
                        if (!SendRaw(connection, *raw)) return;
                        break;
                    }
                }
                // Answer takes Lock itself, so it must be called with Lock free, as it is here.
                const std::optional<std::string> reply = Answer(packet, connection);
                if (!reply) break;
                lastReply = "$" + *reply + "#" + HexByte(GdbChecksum(*reply));
                if (!SendRaw(connection, lastReply)) return;
                // Acks stop only after the OK reply has gone out.
                if (packet == "QStartNoAckMode" && *reply == "OK") {
                    std::lock_guard<std::mutex> guard(Lock);
                    Acks = false;
                }
                // After a detach the connection ends; Serve closes it and waits for the next
                // client.
                if (packet == "D") return;
                break;
            }
            }
        }
    }
}

} // namespace kelpo::testing
