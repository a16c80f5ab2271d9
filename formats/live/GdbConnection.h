#pragma once
// One TCP connection to a GDB stub, out to where the user says (Kelpo never listens), and
// the packet exchange over it: acknowledgements while the stub wants them, a packet sent
// again when the stub asks, a bad reply asked for again. Every wait has a deadline, so a
// stub that stops answering, or trickles its reply, ends the wait with a problem.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/live/GdbPacket.h"

namespace kelpo {

using TGdbClock = std::chrono::steady_clock;

// When a wait ends, and the limit it came from, to name in the message.
struct TGdbDeadline {
    TGdbClock::time_point At;
    std::chrono::milliseconds Limit{0};

    static TGdbDeadline In(std::chrono::milliseconds limit) {
        return {TGdbClock::now() + limit, limit};
    }
};

// How often a packet is sent again, or a reply asked for again, before the stub is given up.
inline constexpr int GdbRetries = 3;

class TGdbConnection {
public:
    TGdbConnection() = default;
    ~TGdbConnection() { Close(); }
    TGdbConnection(const TGdbConnection&) = delete;
    TGdbConnection& operator=(const TGdbConnection&) = delete;

    // Connects to the host (a name or a numeric address) and port within the time. "" or why
    // not.
    std::string Open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);
    void Close();
    bool IsOpen() const { return Socket >= 0; }
    // For a caller that waits on several things at once.
    int Descriptor() const { return Socket; }

    // Acknowledgements are on from each Open until the stub agrees to drop them.
    bool Acknowledging() const { return Acks; }
    void StopAcknowledging() { Acks = false; }

    // Sends a packet; while acknowledging, waits for its '+' and sends it again on '-'.
    // A packet that comes in place of the '+' is kept for Receive.
    std::string Send(std::string_view data, TGdbDeadline deadline);
    // The interrupt byte, outside any packet.
    std::string SendInterrupt(TGdbDeadline deadline);
    // The next packet's data, acknowledged; a packet with a bad checksum is asked for again
    // while acknowledging. Stray '+' and notifications are passed over.
    std::string Receive(std::string& data, TGdbDeadline deadline);
    // What Receive gives, but only from bytes that have come already: none when no whole
    // packet is there yet, without waiting.
    std::string ReceiveWaiting(std::optional<std::string>& data);
    // How the last wait of Send or Receive ended, where the caller may treat it apart: the
    // time ran out with no part of a packet come, or the stub closed the connection.
    enum class TWaitEnd { Other, QuietTimeout, Closed };
    TWaitEnd LastWaitEnd() const { return WaitEnd; }
    // Bytes have come that no input has taken yet: ReceiveWaiting has more to give without
    // reading. (A packet begun and waiting for its end is not counted.)
    bool HasUnread() const { return InStart < InEnd || Held.has_value(); }

private:
    // The next input from the stub, reading as needed until the deadline. Without one, only
    // what has come: at most one read in all the calls that share readOnce, and "" with no
    // input once that is used up.
    std::string NextInput(TGdbInput& input, const TGdbDeadline* deadline, bool& got,
                          bool& readOnce);
    std::string Write(std::string_view bytes, TGdbDeadline deadline);
    std::string TimedOut(const TGdbDeadline& deadline);
    std::string Accept(TGdbInput& input, std::string& data, bool& done);

    int Socket = -1;
    bool Acks = true;
    TGdbReplyReader Reader;
    std::array<char, 64 * 1024> In{};
    std::size_t InStart = 0;
    std::size_t InEnd = 0;
    std::string LastSent; // framed, for a '-'
    std::optional<std::string> Held;
    int BadReplies = 0;
    TWaitEnd WaitEnd = TWaitEnd::Other;
};

} // namespace kelpo
