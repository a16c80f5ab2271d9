/*
 * Carries GDB remote-protocol packets over one non-blocking TCP socket. Open resolves the host and
 * connects within a limit, Write pushes bytes until they are all sent or the deadline passes, and
 * NextInput feeds buffered bytes through Reader to yield one parsed input at a time. Send frames a
 * packet and, while acknowledgements are on, waits for '+' and resends on '-'; a reply that
 * arrives in place of the '+' is kept in Held for the next Receive. Receive and ReceiveWaiting
 * hand out reply data through Accept, which acknowledges packets and answers bad checksums and
 * resend requests. WaitEnd records how the last wait ended.
 */
#include "formats/live/GdbConnection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelpo {

namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

std::string Milliseconds(std::chrono::milliseconds limit) {
    return std::to_string(limit.count()) + " ms";
}

// Milliseconds left until the deadline for poll, rounded up so that a wait never ends
// early; 0 once it has passed.
int WaitLeft(const TGdbDeadline& deadline) {
    const auto left = deadline.At - TGdbClock::now();
    if (left <= TGdbClock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // The cap keeps the count within poll's int even for a far deadline. For example, 1.2 ms left
    // gives 2, never 1.
    return ms > 60'000 ? 60'000 : static_cast<int>(ms);
}

} // namespace

std::string TGdbConnection::Open(const std::string& host, std::uint16_t port,
                                 std::chrono::milliseconds limit) {
    // Closing first means a reopen never leaks the old socket, and it turns acknowledgements back
    // on.
    Close();
    const std::string where = host + std::string(":") + std::to_string(port);
    addrinfo hints{};
    // AF_UNSPEC lets getaddrinfo return IPv4 and IPv6 addresses; the loop tries each in order
    // until one connects.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0)
        return "Kelpo cannot find the host " + host + ": " + gai_strerror(lookup) + ".";
    // One deadline covers all addresses, so a slow first address uses up the time left for later
    // ones. problem ends up holding only the last address's failure.
    const TGdbDeadline deadline = TGdbDeadline::In(limit);
    std::string problem = "Kelpo could not connect to " + where + ".";
    for (const addrinfo* address = found; address && Socket < 0; address = address->ai_next) {
        // The socket is non-blocking so that connect returns EINPROGRESS and poll bounds the wait;
        // SOCK_CLOEXEC keeps the socket out of child processes.
        const int s =
            socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                   address->ai_protocol);
        if (s < 0) {
            problem =
                "Kelpo could not connect to " + where + std::string(": ") + SystemText(errno) + ".";
            continue;
        }
        int error = 0;
        if (connect(s, address->ai_addr, address->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                // Writability means the connect attempt finished, and SO_ERROR then says whether
                // it succeeded. A poll result of 0 means the deadline passed and becomes
                // ETIMEDOUT, which gets its own message naming the limit.
                pollfd wait{s, POLLOUT, 0};
                int ready = 0;
                do {
                    ready = poll(&wait, 1, WaitLeft(deadline));
                } while (ready < 0 && errno == EINTR);
                socklen_t length = sizeof error;
                if (ready == 0)
                    error = ETIMEDOUT;
                else if (ready < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        if (error != 0) {
            close(s);
            problem = error == ETIMEDOUT ? "Kelpo could not connect to " + where +
                                               std::string(" within ") + Milliseconds(limit) + "."
                                         : "Kelpo could not connect to " + where +
                                               std::string(": ") + SystemText(error) + ".";
            continue;
        }
        // Requests are small and answered one by one: no waiting to fill a segment.
        const int on = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Socket = s;
    }
    freeaddrinfo(found);
    return Socket >= 0 ? "" : problem;
}

// Resets the connection to a fresh state, so pending bytes, a held reply, counted bad replies or
// no-ack mode from one stub cannot reach the next.
void TGdbConnection::Close() {
    if (Socket >= 0) close(Socket);
    Socket = -1;
    Acks = true;
    Reader.Reset();
    InStart = InEnd = 0;
    LastSent.clear();
    Held.reset();
    BadReplies = 0;
}

// A partial send resumes where it stopped. MSG_NOSIGNAL makes a closed peer give an EPIPE error
// instead of a signal. A full send buffer waits on POLLOUT until the deadline.
std::string TGdbConnection::Write(std::string_view bytes, TGdbDeadline deadline) {
    if (Socket < 0) return "the connection is closed";
    while (!bytes.empty()) {
        const ssize_t sent = send(Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{Socket, POLLOUT, 0};
            const int ready = poll(&wait, 1, WaitLeft(deadline));
            if (ready == 0)
                return std::string("the stub took nothing in for ") + Milliseconds(deadline.Limit);
            continue;
        }
        return std::string("the connection failed: ") + SystemText(errno);
    }
    return "";
}

// Bytes left in In from an earlier read are used up first, because one recv may hold several
// inputs, such as '+' followed by a reply. With a deadline the call polls; without one it makes at
// most one non-waiting read while readOnce is shared, and returns with got false if nothing
// complete came. WaitEnd starts at Other on each call, so it reports only this call's end.
std::string TGdbConnection::NextInput(TGdbInput& input, const TGdbDeadline* deadline, bool& got,
                                      bool& readOnce) {
    got = false;
    WaitEnd = TWaitEnd::Other;
    for (;;) {
        if (InStart < InEnd) {
            // Feed returns how many bytes it consumed, so InStart moves past exactly one input and
            // the rest waits for the next pass.
            InStart += Reader.Feed(std::string_view(In.data() + InStart, InEnd - InStart));
            if (Reader.Ready()) {
                input = Reader.Take();
                got = true;
                return "";
            }
        }
        // Any partial packet is already held inside Reader, so the byte buffer can be emptied
        // before the next read.
        InStart = InEnd = 0;
        if (Socket < 0) return "the connection is closed";
        if (!deadline) {
            // Only what has come: one read that does not wait.
            if (readOnce) return "";
            readOnce = true;
        } else {
            // Checked before every wait, so that a stub sending without end cannot hold it.
            if (TGdbClock::now() >= deadline->At) return TimedOut(*deadline);
            pollfd wait{Socket, POLLIN, 0};
            const int ready = poll(&wait, 1, WaitLeft(*deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return TimedOut(*deadline);
            if (ready < 0) return std::string("the connection failed: ") + SystemText(errno);
        }
        const ssize_t count = recv(Socket, In.data(), In.size(), MSG_DONTWAIT);
        if (count > 0) {
            InEnd = static_cast<std::size_t>(count);
            continue;
        }
        if (count == 0) {
            WaitEnd = TWaitEnd::Closed;
            return "the stub closed the connection";
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Without a deadline, having no data yet is not an error: the call returns "" with got
            // false.
            if (!deadline) return "";
            continue;
        }
        return std::string("the connection failed: ") + SystemText(errno);
    }
}

std::string TGdbConnection::TimedOut(const TGdbDeadline& deadline) {
    // A time-out in the middle of a packet leaves WaitEnd at Other, so Connect treats it as a
    // failure rather than as a running target.
    if (Reader.InsidePacket())
        return std::string("the reply was still incomplete after ") + Milliseconds(deadline.Limit);
    WaitEnd = TWaitEnd::QuietTimeout;
    return std::string("no reply came within ") + Milliseconds(deadline.Limit);
}

std::string TGdbConnection::Send(std::string_view data, TGdbDeadline deadline) {
    // LastSent keeps the framed bytes so that a '-' resends exactly the same packet.
    LastSent = FrameGdbPacket(data);
    if (std::string problem = Write(LastSent, deadline); !problem.empty()) return problem;
    if (!Acks) return "";
    int resent = 0;
    for (;;) {
        TGdbInput input;
        bool got = false;
        bool readOnce = false;
        if (std::string problem = NextInput(input, &deadline, got, readOnce); !problem.empty())
            return problem;
        switch (input.Kind) {
        case TGdbInput::TKind::Ack:
            return "";
        case TGdbInput::TKind::Nak:
            // The send fails on the (GdbRetries+1)th '-' for this packet.
            if (++resent > GdbRetries)
                return std::string("the stub asked for the packet again ") +
                       std::to_string(resent) + " times";
            if (std::string problem = Write(LastSent, deadline); !problem.empty()) return problem;
            break;
        case TGdbInput::TKind::Packet:
            // The reply came without the '+' before it: the stub had the packet.
            if (std::string problem = Write("+", deadline); !problem.empty()) return problem;
            // Held makes the next Receive or ReceiveWaiting return this reply without reading.
            Held = std::move(input.Data);
            return "";
        case TGdbInput::TKind::BadChecksum:
            // BadReplies is not reset here; only a good packet in Accept or a Close resets it, so
            // bad checksums add up across Send and Receive.
            if (++BadReplies > GdbRetries) return "a reply with " + input.Problem;
            if (std::string problem = Write("-", deadline); !problem.empty()) return problem;
            break;
        case TGdbInput::TKind::Notification:
            break;
        case TGdbInput::TKind::Fault:
            return input.Problem;
        }
    }
}

// The byte is written raw, outside packet framing, and no '+' is awaited; the stop reply is read
// later.
std::string TGdbConnection::SendInterrupt(TGdbDeadline deadline) {
    return Write("\x03", deadline);
}

std::string TGdbConnection::Accept(TGdbInput& input, std::string& data, bool& done) {
    done = false;
    switch (input.Kind) {
    case TGdbInput::TKind::Ack:
    case TGdbInput::TKind::Notification:
        return "";
    case TGdbInput::TKind::Nak:
        // A '-' is ignored when nothing has been sent since the last Close, because there is no
        // packet to resend. Writes here use a fixed 1000 ms deadline, whatever the caller's
        // deadline is.
        if (LastSent.empty()) return "";
        if (++BadReplies > GdbRetries)
            return std::string("the stub asked for the packet again ") +
                   std::to_string(BadReplies) + " times";
        return Write(LastSent, TGdbDeadline::In(std::chrono::milliseconds(1000)));
    case TGdbInput::TKind::Packet:
        if (Acks) {
            if (std::string problem = Write("+", TGdbDeadline::In(std::chrono::milliseconds(1000)));
                !problem.empty())
                return problem;
        }
        data = std::move(input.Data);
        // The retry limit therefore counts bad inputs since the last good packet.
        BadReplies = 0;
        done = true;
        return "";
    case TGdbInput::TKind::BadChecksum:
        // With acknowledgements off a bad checksum is fatal at once, since no '-' can ask for the
        // reply again.
        if (!Acks || ++BadReplies > GdbRetries)
            return std::string("a reply '") + QuoteGdbData(input.Data) + "' with " + input.Problem;
        return Write("-", TGdbDeadline::In(std::chrono::milliseconds(1000)));
    case TGdbInput::TKind::Fault:
        return input.Problem;
    }
    return "";
}

std::string TGdbConnection::Receive(std::string& data, TGdbDeadline deadline) {
    // A reply that Send caught in place of its '+' is handed out before anything new is read.
    if (Held) {
        data = std::move(*Held);
        Held.reset();
        return "";
    }
    for (;;) {
        TGdbInput input;
        bool got = false;
        bool readOnce = false;
        if (std::string problem = NextInput(input, &deadline, got, readOnce); !problem.empty())
            return problem;
        bool done = false;
        if (std::string problem = Accept(input, data, done); !problem.empty()) return problem;
        if (done) return "";
    }
}

std::string TGdbConnection::ReceiveWaiting(std::optional<std::string>& data) {
    data.reset();
    if (Held) {
        data = std::move(*Held);
        Held.reset();
        return "";
    }
    // One read at most: a stub that sends without end must not hold the caller.
    bool readOnce = false;
    for (;;) {
        TGdbInput input;
        bool got = false;
        if (std::string problem = NextInput(input, nullptr, got, readOnce); !problem.empty())
            return problem;
        if (!got) return "";
        std::string received;
        bool done = false;
        if (std::string problem = Accept(input, received, done); !problem.empty()) return problem;
        if (done) {
            data = std::move(received);
            return "";
        }
    }
}

} // namespace kelpo
