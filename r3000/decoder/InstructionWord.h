#pragma once
// The bit fields of an R3000 instruction word, named once, so that no caller shifts and
// masks by hand.

#include <cstdint>

namespace kelpo {

struct TInstructionWord {
    std::uint32_t Bits = 0;

    constexpr unsigned Opcode() const { return Bits >> 26; }
    constexpr unsigned Rs() const { return (Bits >> 21) & 0x1F; }
    constexpr unsigned Rt() const { return (Bits >> 16) & 0x1F; }
    constexpr unsigned Rd() const { return (Bits >> 11) & 0x1F; }
    constexpr unsigned Shift() const { return (Bits >> 6) & 0x1F; }
    constexpr unsigned Funct() const { return Bits & 0x3F; }
    constexpr std::uint32_t Immediate() const { return Bits & 0xFFFF; }
    // The 16-bit immediate as the machine widens it for ADDIU, SLTI and the memory offsets.
    constexpr std::uint32_t SignedImmediate() const {
        return (Bits & 0x8000U) ? (Bits | 0xFFFF0000U) : (Bits & 0xFFFFU);
    }
    // Bits 26-27, the coprocessor number of LWCz, SWCz and the opcodes 16 to 19.
    constexpr unsigned CopNumber() const { return (Bits >> 26) & 0x3; }
    // BREAK's 20-bit code, bits 6-25.
    constexpr std::uint32_t BreakCode() const { return (Bits >> 6) & 0xFFFFF; }
    // A coprocessor operation's command, bits 0-24.
    constexpr std::uint32_t CopCommand() const { return Bits & 0x01FFFFFFU; }

    // The fixed target of a branch at address: the delay slot's address plus the offset
    // in words, modulo 2^32.
    constexpr std::uint32_t BranchTarget(std::uint32_t address) const {
        return address + 4 + (SignedImmediate() << 2);
    }
    // The target of J and JAL at address: the top four bits come from the delay slot's
    // address, not the jump's own.
    constexpr std::uint32_t JumpTarget(std::uint32_t address) const {
        return ((address + 4) & 0xF0000000U) + ((Bits & 0x03FFFFFFU) << 2);
    }
};

} // namespace kelpo
