#pragma once
// The requests Kelpo sends a GDB stub and what their replies mean: stop replies, the
// MIPS register file of "g", memory as hexadecimal digits, errors, the features of
// "qSupported" and console output. Each reader takes a packet's data as the stub sent it
// and refuses anything of the wrong form or size with the reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

// Where "qSupported" states no size: the historic buffer of the stubs (400 bytes, one
// left for a terminating zero).
inline constexpr std::size_t GdbDefaultPacketSize = 399;
// The most memory bytes read or written in one request, whatever the stub allows, so
// that each reply fits the reader (twice as many digits).
inline constexpr std::uint32_t GdbMaxChunk = 32 * 1024;

// Why the target stopped, from "S05", "T05thread:p01.bd2;...", "W00" or "X09".
struct TGdbStop {
    enum class TKind {
        Signal, // S or T: stopped, by the signal Code (5 a trap or breakpoint, 2 an interrupt)
        Exited, // W: the program ended with the status Code
        Killed, // X: the program ended by the signal Code
    };
    TKind Kind = TKind::Signal;
    std::uint8_t Code = 0;
    std::string Thread; // the "thread" value of a T reply, as sent
    // True when the program is gone, and with it whatever the stub served.
    bool Ended() const { return Kind != TKind::Signal; }
};

// "" and the stop, or why the data is not a stop reply.
std::string ParseGdbStop(std::string_view data, TGdbStop& stop);

// The standard MIPS order of "g": 32 general registers, then these, then whatever the stub
// adds (floating-point or coprocessor registers).
enum : std::size_t {
    MipsStatusRegister = 32,
    MipsLoRegister = 33,
    MipsHiRegister = 34,
    MipsBadAddressRegister = 35,
    MipsCauseRegister = 36,
    MipsPcRegister = 37,
    MipsStandardRegisters = 38,
};

// The name of the register at that place of "g" ("zero" to "ra", "sr", "lo", "hi", "bad",
// "cause", "pc"); empty past them, where only the stub knows what a register is.
std::string_view MipsRegisterName(std::size_t index);

struct TGdbRegisters {
    // In the order of "g"; none where the stub marks a register unavailable ("xxxxxxxx").
    std::vector<std::optional<std::uint32_t>> Values;

    std::optional<std::uint32_t> Value(std::size_t index) const {
        return index < Values.size() ? Values[index] : std::nullopt;
    }
    std::optional<std::uint32_t> Pc() const { return Value(MipsPcRegister); }
};

// "" and the registers: eight digits each, their bytes in the target's (little-endian)
// order, as many as the reply holds. Refuses a reply that is not whole registers.
std::string ParseGdbRegisters(std::string_view data, TGdbRegisters& registers);

// "" and exactly out.size() bytes from twice as many hexadecimal digits, or why not (the
// wrong number of digits, or a byte that is no digit, and where).
std::string ParseGdbHexBytes(std::string_view data, std::span<std::uint8_t> out);

// An error reply: "E" and two hexadecimal digits, or "E." and a text.
bool IsGdbError(std::string_view data);

struct TGdbFeatures {
    std::size_t PacketSize = GdbDefaultPacketSize;
    bool NoAck = false; // "QStartNoAckMode+"
};

// What a "qSupported" reply offers; features Kelpo does not use, and values it cannot
// read, are passed over.
TGdbFeatures ParseGdbFeatures(std::string_view data);

// The text of console output ("O" and hexadecimal digits) sent while the target runs, or
// none when the data is something else ("OK" among them).
std::optional<std::string> GdbConsoleText(std::string_view data);

// The requests, spelled as the stub reads them.
std::string GdbReadMemoryRequest(std::uint32_t address, std::uint32_t count);
std::string GdbWriteMemoryRequest(std::uint32_t address, std::span<const std::uint8_t> bytes);
// A software breakpoint ("Z0"/"z0") on a MIPS instruction (kind 4: four bytes).
std::string GdbBreakpointRequest(bool insert, std::uint32_t address);

// How many memory bytes one "m" or "M" request may carry for a stub of that packet size:
// a write's digits and its header must fit the packet, and no more is asked for in a read
// than would fit a reply of the same size.
std::uint32_t GdbChunkSize(std::size_t packetSize);

} // namespace kelpo
