/*
 * Implements the framing side of the GDB remote protocol. FrameGdbPacket escapes and checksums
 * outgoing data. TGdbReplyReader turns incoming bytes into one TGdbInput at a time through a small
 * state machine (Outside, Data, Escape, RunCount, Checksum1, Checksum2). Feed consumes bytes until
 * Finish or Fail sets Done, then stops and reports how many bytes it used, so the caller must Take
 * the input before feeding the rest. The checksum is summed over the raw bytes between '$' and
 * '#', escapes and run-length codes included, while Data holds the decoded bytes, capped at
 * MaxPayload.
 */
#include "formats/live/GdbPacket.h"

#include <utility>

namespace kelpo {

namespace {

// Lowercase digits, used for the framed checksum, for QuoteGdbData and for the bad-checksum
// message.
constexpr char HexDigits[] = "0123456789abcdef";

// Run-length counts are printable characters; '#' and '$' would end or start a packet.
constexpr bool IsRunCount(char c) {
    return c >= ' ' && c <= '~' && c != '#' && c != '$';
}

std::string Decimal(std::size_t value) {
    return std::to_string(value);
}

} // namespace

// The uint8_t sum wraps, so it is the total modulo 256: "OK" is 0x4F + 0x4B = 0x9A.
std::uint8_t GdbChecksum(std::string_view data) {
    std::uint8_t sum = 0;
    for (const char c : data)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

// The checksum is taken over the escaped bytes as sent, which is what the stub sums on its side:
// "OK" frames as "$OK#9a", and "}" as "$}]#da" (0x7D + 0x5D = 0xDA).
std::string FrameGdbPacket(std::string_view data) {
    std::string framed;
    // The four extra bytes cover '$', '#' and the two digits when nothing needs escaping; escapes
    // grow the string past the reservation.
    framed.reserve(data.size() + 4);
    framed += '$';
    std::uint8_t sum = 0;
    auto put = [&](char c) {
        framed += c;
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    };
    for (const char c : data) {
        if (c == '$' || c == '#' || c == '}' || c == '*') {
            put('}');
            put(static_cast<char>(c ^ 0x20));
        } else {
            put(c);
        }
    }
    framed += '#';
    // High nibble first, so a sum of 0x9A gives "9a".
    framed += HexDigits[sum >> 4];
    framed += HexDigits[sum & 0xF];
    return framed;
}

std::string QuoteGdbData(std::string_view data, std::size_t maxLength) {
    std::string quoted;
    const std::size_t shown = data.size() < maxLength ? data.size() : maxLength;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        // Only 0x20 to 0x7E pass as they are; a newline comes out as "\x0a".
        if (c >= 0x20 && c < 0x7F) {
            quoted += static_cast<char>(c);
        } else {
            quoted += "\\x";
            quoted += HexDigits[c >> 4];
            quoted += HexDigits[c & 0xF];
        }
    }
    if (shown < data.size()) quoted += "...";
    return quoted;
}

// Returns to Outside and drops any packet being assembled. Input is not cleared, but with Done
// false it is no longer reported Ready.
void TGdbReplyReader::Reset() {
    State = TState::Outside;
    Done = false;
    Data.clear();
    Noise = 0;
    RawLength = 0;
    Sum = 0;
}

// Assigning a fresh TGdbInput after the move puts Kind back to its default, so a completed input
// is handed out only once; clearing Done lets Feed continue.
TGdbInput TGdbReplyReader::Take() {
    TGdbInput taken = std::move(Input);
    Input = TGdbInput{};
    Done = false;
    return taken;
}

// Finish and Fail both zero Noise, so the GdbMaxNoise allowance counts only bytes since the last
// complete input.
void TGdbReplyReader::Finish(TGdbInput::TKind kind) {
    Input.Kind = kind;
    Input.Data = std::move(Data);
    // Problem is cleared here, which is why the bad-checksum case in Feed writes its message after
    // calling Finish.
    Input.Problem.clear();
    Data = std::string{};
    Done = true;
    State = TState::Outside;
    Noise = 0;
}

void TGdbReplyReader::Fail(std::string problem) {
    Input.Kind = TGdbInput::TKind::Fault;
    Input.Data.clear();
    Input.Problem = std::move(problem);
    Data = std::string{};
    Done = true;
    State = TState::Outside;
    Noise = 0;
}

// Data never grows past MaxPayload: the byte that would make it longer fails the whole packet
// instead.
bool TGdbReplyReader::Append(char c) {
    if (Data.size() >= MaxPayload) {
        Fail(std::string("a packet longer than ") + Decimal(MaxPayload) + " bytes");
        return false;
    }
    Data += c;
    return true;
}

std::size_t TGdbReplyReader::Feed(std::string_view bytes) {
    std::size_t i = 0;
    // Stops at the first completed input, so any bytes after it are left for the next call.
    while (i < bytes.size() && !Done) {
        const char c = bytes[i++];
        switch (State) {
        case TState::Outside:
            if (c == '+') {
                Finish(TGdbInput::TKind::Ack);
            } else if (c == '-') {
                Finish(TGdbInput::TKind::Nak);
            } else if (c == '$' || c == '%') {
                Notification = c == '%';
                State = TState::Data;
                Data.clear();
                RawLength = 0;
                Sum = 0;
            } else if (++Noise > GdbMaxNoise) {
                Fail(std::string("more than ") + Decimal(GdbMaxNoise) +
                     " bytes outside any packet");
            }
            break;
        case TState::Data: {
            // The common bytes in one tight run: neither an end, an escape, a run nor a start.
            std::size_t run = i - 1;
            while (run < bytes.size()) {
                const char d = bytes[run];
                if (d == '#' || d == '}' || d == '*' || d == '$') break;
                ++run;
            }
            const std::size_t plain = run - (i - 1);
            if (plain > 0) {
                // As byte by byte: the bytes up to the limit are taken, and the one past it
                // is refused.
                if (plain > MaxPayload - Data.size()) {
                    // The count returned includes the refused byte. With MaxPayload 8, 6 bytes
                    // held and a run of 5 starting at index 10 (i is 11), room is 2 and 13 is
                    // returned: indexes 10 and 11 fit, and index 12 is refused.
                    const std::size_t room = MaxPayload - Data.size();
                    Fail(std::string("a packet longer than ") + Decimal(MaxPayload) + " bytes");
                    return i + room;
                }
                const std::string_view piece = bytes.substr(i - 1, plain);
                Data.append(piece);
                // A plain run adds its checksum in one step, and each of its bytes counts once in
                // both RawLength and Data.
                Sum = static_cast<std::uint8_t>(Sum + GdbChecksum(piece));
                RawLength += plain;
                i = run;
                break;
            }
            // The special byte is counted too, so byte positions in messages start at 1 just after
            // '$': "$a$" fails with "a '$' at byte 2".
            ++RawLength;
            if (c == '#') {
                State = TState::Checksum1;
            } else if (c == '$') {
                Fail(std::string("a '$' at byte ") + Decimal(RawLength) + " inside a packet");
            } else if (c == '}') {
                // The escape character is summed, though it never reaches Data.
                Sum = static_cast<std::uint8_t>(Sum + static_cast<std::uint8_t>(c));
                State = TState::Escape;
            } else { // '*'
                Sum = static_cast<std::uint8_t>(Sum + static_cast<std::uint8_t>(c));
                // A '*' needs a decoded byte to repeat, and Data.back() in RunCount relies on
                // this.
                if (Data.empty())
                    Fail("a run-length code with no byte before it, at the start of the packet");
                else
                    State = TState::RunCount;
            }
            break;
        }
        case TState::Escape:
            ++RawLength;
            if (c == '#' || c == '$') {
                Fail(std::string("an escape '}' with no byte after it, at byte ") +
                     Decimal(RawLength));
                break;
            }
            Sum = static_cast<std::uint8_t>(Sum + static_cast<std::uint8_t>(c));
            // The byte after '}' is summed as sent but stored XOR 0x20, so "}]" decodes to '}'. If
            // Append fails, Fail has already set Done and Outside.
            if (Append(static_cast<char>(c ^ 0x20))) State = TState::Data;
            break;
        case TState::RunCount: {
            ++RawLength;
            if (!IsRunCount(c)) {
                Fail(std::string("run-length count '") + QuoteGdbData(std::string_view(&c, 1)) +
                     "' at byte " + Decimal(RawLength) + " is not a count");
                break;
            }
            Sum = static_cast<std::uint8_t>(Sum + static_cast<std::uint8_t>(c));
            // IsRunCount passed, so c is at least ' ' (32) and copies at least 3: "0* " appends
            // three more '0' bytes, giving "0000".
            const std::size_t copies = static_cast<std::size_t>(c - 29);
            // Written as a subtraction so that Data.size() + copies cannot overflow; Data.size()
            // never exceeds MaxPayload at this point.
            if (copies > MaxPayload - Data.size()) {
                Fail(std::string("a run-length code at byte ") + Decimal(RawLength) +
                     " that expands past " + Decimal(MaxPayload) + " bytes");
                break;
            }
            // Repeats the last decoded byte, which may itself have come from an escape.
            Data.append(copies, Data.back());
            State = TState::Data;
            break;
        }
        case TState::Checksum1: {
            const int value = GdbHexValue(c);
            if (value < 0) {
                Fail(std::string("checksum digit '") + QuoteGdbData(std::string_view(&c, 1)) +
                     "' is not hexadecimal");
                break;
            }
            // High digit first: "#9a" gives 0x90 here and 0x9A after the second digit.
            SentSum = static_cast<std::uint8_t>(value << 4);
            State = TState::Checksum2;
            break;
        }
        case TState::Checksum2: {
            const int value = GdbHexValue(c);
            if (value < 0) {
                Fail(std::string("checksum digit '") + QuoteGdbData(std::string_view(&c, 1)) +
                     "' is not hexadecimal");
                break;
            }
            SentSum = static_cast<std::uint8_t>(SentSum | value);
            if (SentSum != Sum) {
                Finish(TGdbInput::TKind::BadChecksum);
                // Finish has already moved the decoded data into Input, so a BadChecksum input
                // still carries Data; the message is set only now because Finish clears Problem.
                Input.Problem = std::string("checksum ") + HexDigits[SentSum >> 4] +
                                HexDigits[SentSum & 0xF] + " where the bytes sum to " +
                                HexDigits[Sum >> 4] + HexDigits[Sum & 0xF];
            } else {
                // The '%' or '$' that opened the packet decides the kind.
                Finish(Notification ? TGdbInput::TKind::Notification : TGdbInput::TKind::Packet);
            }
            break;
        }
        }
    }
    // Less than bytes.size() only when Done was set before the bytes ran out.
    return i;
}

} // namespace kelpo
