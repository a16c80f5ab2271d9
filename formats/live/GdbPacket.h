#pragma once
// The framing of the GDB remote serial protocol: packets "$data#cs" whose two hexadecimal
// digits are the sum of the data's bytes modulo 256, the acknowledgements "+" and "-",
// "}" escapes (the next byte XOR 0x20) and run-length codes ("0* " is "0000": "*" and a
// count character, 29 more than the number of extra copies of the byte before it).
// Everything a stub sends is outside input: the reader holds at most a fixed number of
// bytes whatever a packet claims, and says what was wrong and where.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpo {

// The longest packet data the reader keeps, after escapes and run-length codes: more than
// any reply to the requests Kelpo sends (memory is read in pieces of at most GdbMaxChunk).
inline constexpr std::size_t GdbMaxPayload = 256 * 1024;
// Bytes outside packets tolerated before the next one (line noise, a stray newline);
// more than this is a stream of junk.
inline constexpr std::size_t GdbMaxNoise = 4096;

// The sum of the bytes modulo 256.
std::uint8_t GdbChecksum(std::string_view data);

// "$data#cs", with '$', '#', '}' and '*' escaped so that the stub reads the data as given.
std::string FrameGdbPacket(std::string_view data);

// One thing the stub sent.
struct TGdbInput {
    enum class TKind {
        Ack,          // '+'
        Nak,          // '-': the stub asks for the last packet again
        Packet,       // Data is the packet's data, escapes and run-length codes undone
        Notification, // '%name:data#cs', which Kelpo never asks for
        BadChecksum,  // a whole packet whose checksum does not match; Data as for Packet
        Fault,        // Problem says what is wrong; the stream cannot be trusted after it
    };
    TKind Kind = TKind::Fault;
    std::string Data;
    std::string Problem;
};

// Reads the stub's bytes as they come, in pieces of any size, one input at a time.
class TGdbReplyReader {
public:
    explicit TGdbReplyReader(std::size_t maxPayload = GdbMaxPayload) : MaxPayload(maxPayload) {}

    // Takes bytes until one input is complete (then Ready) or the bytes run out, and
    // returns how many it took. Call Take before feeding more.
    std::size_t Feed(std::string_view bytes);
    bool Ready() const { return Done; }
    // The completed input; the reader then waits for the next. After a Fault it starts
    // afresh, outside any packet.
    TGdbInput Take();
    // Forgets any packet begun, and the noise counted.
    void Reset();
    // Inside a packet begun and not yet complete.
    bool InsidePacket() const { return State != TState::Outside; }

private:
    enum class TState { Outside, Data, Escape, RunCount, Checksum1, Checksum2 };

    void Finish(TGdbInput::TKind kind);
    void Fail(std::string problem);
    // Appends one byte of data, refusing data past the limit.
    bool Append(char c);

    std::size_t MaxPayload;
    TState State = TState::Outside;
    bool Done = false;
    bool Notification = false;
    TGdbInput Input;
    std::string Data;
    std::size_t Noise = 0;
    std::size_t RawLength = 0; // bytes between '$' and '#'
    std::uint8_t Sum = 0;
    std::uint8_t SentSum = 0;
};

// Hexadecimal digits, either case, to their value; -1 for any other byte.
inline int GdbHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The data quoted for a message: printable bytes as they are, others as \xNN, cut after
// maxLength bytes with "...".
std::string QuoteGdbData(std::string_view data, std::size_t maxLength = 40);

} // namespace kelpo
