#pragma once
// An operand of a decoded instruction, recorded as data beside the text, so that names in
// operands, cross references, search and address pairs never read the text back.

#include <cstdint>

namespace kelpo {

enum class TOperandKind : std::uint8_t {
    CpuRegister,        // Register
    CopRegister,        // Register: a coprocessor's data register (moves, LWCz, SWCz)
    CopControlRegister, // Register: a coprocessor's control register (CFCz, CTCz)
    Immediate,          // Value, with Signed
    Memory,             // Register is the base, Value the offset: the address is their sum
    Target,             // Value: the fixed branch or jump target
};

struct TOperand {
    TOperandKind Kind = TOperandKind::CpuRegister;
    // Whether the machine sign-extends the 16-bit field: ADDIU's immediate and every
    // memory offset are signed, ORI's is not.
    bool Signed = false;
    std::uint8_t Register = 0;
    // The value as the machine uses it: a signed field already sign-extended to 32 bits
    // (ADDIU's 0xFFE8 is 0xFFFFFFE8), an unsigned one as it stands in the word.
    std::uint32_t Value = 0;

    bool operator==(const TOperand&) const = default;
};

} // namespace kelpo
