/*
 * Parses the data of stub replies and spells the requests Kelpo sends, as free functions with no
 * shared state. ParseGdbStop and ParseGdbRegisters reset or clear their output first. The parsers
 * return "" on success, or else a message that quotes the offending data through QuoteGdbData.
 * ParseGdbFeatures and GdbConsoleText instead pass over or decline what they cannot read. Requests
 * write numbers in lowercase hexadecimal without leading zeros, and GdbChunkSize derives from the
 * stub's packet size how many memory bytes one request may carry.
 */
#include "formats/live/GdbReplies.h"

#include <array>

#include "formats/live/GdbPacket.h"

namespace kelpo {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Indexed by position in the "g" reply; the array holds MipsStandardRegisters entries, so the
// names end at "pc".
constexpr std::array<std::string_view, MipsStandardRegisters> RegisterNames = {
    "zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1",  "t2",    "t3", "t4",
    "t5",   "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5", "s6",  "s7",    "t8", "t9",
    "k0",   "k1", "gp", "sp", "fp", "ra", "sr", "lo", "hi", "bad", "cause", "pc"};

// Two hexadecimal digits at the start of the text.
std::optional<std::uint8_t> HexByteAt(std::string_view text, std::size_t at) {
    // Reads the two digits at offset at; gives none when fewer than two bytes remain, so
    // HexByteAt("S05", 1) is 5 and HexByteAt("S0", 1) is none.
    if (text.size() < at + 2) return std::nullopt;
    const int high = GdbHexValue(text[at]);
    const int low = GdbHexValue(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}

// Up to sixteen hexadecimal digits and nothing else.
std::optional<std::uint64_t> HexNumber(std::string_view text) {
    // Sixteen digits is the most a 64-bit value holds, so the shifts below lose no bits; empty and
    // longer text are refused.
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = GdbHexValue(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

void AppendHex(std::string& text, std::uint32_t value) {
    char digits[8];
    int count = 0;
    // Digits are collected least significant first and written back in reverse, with no leading
    // zeros: 0x1F gives "1f" and 0 gives "0". Eight slots cover any 32-bit value.
    do {
        digits[count++] = HexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0)
        text += digits[--count];
}

} // namespace

std::string ParseGdbStop(std::string_view data, TGdbStop& stop) {
    // Reset first, so a refused reply leaves the defaults rather than a half-filled stop.
    stop = TGdbStop{};
    if (data.empty()) return "an empty reply where a stop reply was due";
    const char kind = data[0];
    if (kind != 'S' && kind != 'T' && kind != 'W' && kind != 'X')
        return std::string("'") + QuoteGdbData(data) + "' is not a stop reply";
    const std::optional<std::uint8_t> code = HexByteAt(data, 1);
    if (!code) return std::string("stop reply '") + QuoteGdbData(data) + "' has no two-digit code";
    stop.Code = *code;
    stop.Kind = kind == 'W'   ? TGdbStop::TKind::Exited
                : kind == 'X' ? TGdbStop::TKind::Killed
                              : TGdbStop::TKind::Signal;
    // HexByteAt succeeded, so data holds at least three bytes and this substr is in range.
    std::string_view rest = data.substr(3);
    if (kind == 'S') {
        if (!rest.empty())
            return std::string("stop reply '") + QuoteGdbData(data) + "' goes on past its code";
        return "";
    }
    // W and X may name the process (";process:pid"); T carries "name:value;" pairs.
    if (kind != 'T') {
        if (rest.empty()) return "";
        // Only the ";process:" prefix is checked, and what follows it is not read:
        // "W00;process:1a" is accepted, and the process goes into no field of the stop.
        if (rest[0] != ';' || rest.substr(1, 8) != "process:")
            return std::string("stop reply '") + QuoteGdbData(data) + "' goes on past its code";
        return "";
    }
    // Walks the ';'-separated pairs, and a trailing ';' leaves rest empty and ends the loop.
    // "T05thread:p01.bd2;" gives Code 5 and Thread "p01.bd2". Other names are only checked for
    // form, and a later "thread" replaces an earlier one.
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::string("stop reply '") + QuoteGdbData(data) + std::string("' holds '") +
                   QuoteGdbData(pair) + "', which is no name:value pair";
        if (pair.substr(0, colon) == "thread") stop.Thread = std::string(pair.substr(colon + 1));
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    return "";
}

std::string_view MipsRegisterName(std::size_t index) {
    return index < RegisterNames.size() ? RegisterNames[index] : std::string_view{};
}

std::string ParseGdbRegisters(std::string_view data, TGdbRegisters& registers) {
    registers.Values.clear();
    if (data.empty()) return "the stub sent no registers";
    if (data.size() % 8 != 0)
        return std::string("the registers are ") + std::to_string(data.size()) +
               " digits, not a whole number of eight-digit registers";
    registers.Values.reserve(data.size() / 8);
    for (std::size_t at = 0; at < data.size(); at += 8) {
        const std::string_view word = data.substr(at, 8);
        // Only the exact lowercase marker counts as unavailable; it is stored as an empty
        // optional.
        if (word == "xxxxxxxx") {
            registers.Values.emplace_back();
            continue;
        }
        std::uint32_t value = 0;
        // Bytes come lowest first: "78563412" gives 0x12345678.
        for (std::size_t byte = 0; byte < 4; ++byte) {
            const std::optional<std::uint8_t> part = HexByteAt(word, 2 * byte);
            if (!part) {
                // Cleared so that a refused reply leaves no registers behind.
                registers.Values.clear();
                return std::string("register ") + std::to_string(at / 8) + std::string(" is '") +
                       QuoteGdbData(word) + "', not eight hexadecimal digits";
            }
            value |= static_cast<std::uint32_t>(*part) << (8 * byte);
        }
        registers.Values.emplace_back(value);
    }
    return "";
}

std::string ParseGdbHexBytes(std::string_view data, std::span<std::uint8_t> out) {
    // The length is checked before anything is written, but a bad digit found later returns with
    // the bytes before it already in out. Digit positions in the message start at 0.
    if (data.size() != 2 * out.size())
        return std::to_string(data.size()) + std::string(" digits where ") +
               std::to_string(2 * out.size()) + " were due";
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = GdbHexValue(data[2 * i]);
        const int low = GdbHexValue(data[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::string("'") + QuoteGdbData(data.substr(2 * i, 2)) + "' at digit " +
                   std::to_string(2 * i) + " is not a hexadecimal byte";
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return "";
}

bool IsGdbError(std::string_view data) {
    // "E." with any text, even none, is an error; otherwise only "E" followed by exactly two
    // digits is, so "E1", "E123" and "OK" are not.
    if (data.size() >= 2 && data[0] == 'E' && data[1] == '.') return true;
    return data.size() == 3 && data[0] == 'E' && HexByteAt(data, 1).has_value();
}

TGdbFeatures ParseGdbFeatures(std::string_view data) {
    TGdbFeatures features;
    // Entries are ';'-separated and unknown ones are ignored; a later readable PacketSize replaces
    // an earlier one.
    while (!data.empty()) {
        const std::size_t end = data.find(';');
        const std::string_view feature = data.substr(0, end);
        if (feature == "QStartNoAckMode+") features.NoAck = true;
        if (feature.substr(0, 11) == "PacketSize=") {
            // The size is hexadecimal: "PacketSize=4000" gives 16384. Zero or unreadable values
            // leave the default 399.
            const std::optional<std::uint64_t> size = HexNumber(feature.substr(11));
            if (size && *size > 0) features.PacketSize = static_cast<std::size_t>(*size);
        }
        if (end == std::string_view::npos) break;
        data = data.substr(end + 1);
    }
    return features;
}

std::optional<std::string> GdbConsoleText(std::string_view data) {
    // "O" plus whole digit pairs makes the length odd, so "OK", of length 2, is never console
    // text. "O48690a" gives "Hi" and a newline.
    if (data.size() < 3 || data[0] != 'O' || data.size() % 2 == 0) return std::nullopt;
    std::string text((data.size() - 1) / 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<std::uint8_t> byte = HexByteAt(data, 1 + 2 * i);
        if (!byte) return std::nullopt;
        text[i] = static_cast<char>(*byte);
    }
    return text;
}

std::string GdbReadMemoryRequest(std::uint32_t address, std::uint32_t count) {
    // Address 0x80010000 and count 0x100 give "m80010000,100".
    std::string request = "m";
    AppendHex(request, address);
    request += ',';
    AppendHex(request, count);
    return request;
}

std::string GdbWriteMemoryRequest(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    std::string request = "M";
    // Twenty covers "M", two numbers of at most eight digits, the ',' and the ':'.
    request.reserve(20 + 2 * bytes.size());
    AppendHex(request, address);
    request += ',';
    AppendHex(request, static_cast<std::uint32_t>(bytes.size()));
    request += ':';
    // Two digits a byte, high first: bytes 0x0a and 0xff at 0x80010000 give "M80010000,2:0aff".
    for (const std::uint8_t byte : bytes) {
        request += HexDigits[byte >> 4];
        request += HexDigits[byte & 0xF];
    }
    return request;
}

std::string GdbBreakpointRequest(bool insert, std::uint32_t address) {
    // Kind is always 4: "Z0,80010000,4" inserts and "z0,80010000,4" removes.
    std::string request = insert ? "Z0," : "z0,";
    AppendHex(request, address);
    request += ",4";
    return request;
}

std::uint32_t GdbChunkSize(std::size_t packetSize) {
    // Room for "Maaaaaaaa,nnnnnnnn:" and the framing, then two digits a byte, in whole
    // pieces of 16 bytes.
    constexpr std::size_t Header = 32;
    // Packet sizes of 64 or less get the floor of 16. The default 399 gives (399 - 32) / 2 = 183,
    // and 16384 gives 8176.
    const std::size_t room = packetSize > Header + 32 ? (packetSize - Header) / 2 : 16;
    const std::size_t chunk = room < GdbMaxChunk ? room : GdbMaxChunk;
    // The mask rounds down to a multiple of 16 (183 becomes 176), so the result is between 16 and
    // GdbMaxChunk.
    return static_cast<std::uint32_t>(chunk & ~std::size_t{15});
}

} // namespace kelpo
