#pragma once
// Which words GNU as (mipsel-linux-gnu-as -march=r3000) gives back unchanged from their
// text, and how that text is spelled. A row matches a word when (word & Mask) == Match: the
// mask covers the opcode and every bit the assembler writes as zero whatever the text says
// (an ignored field), so any word outside every row is written as .word. The rows were
// found by assembling every form with the real assembler; GasTableTest does that again.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelpo::gas {

enum class TOperand : std::uint8_t {
    None,
    Rs,         // CPU register, bits 21-25
    Rt,         // bits 16-20
    Rd,         // bits 11-15
    Zero,       // "$zero", no bits: DIV's first operand, without which as expands a macro
    Shift,      // bits 6-10, decimal
    Signed,     // bits 0-15 as a signed decimal: ADDIU, SLTI, SLTIU, ADDI
    Unsigned,   // bits 0-15 as 0x hex: ANDI, ORI, XORI, LUI
    OffsetBase, // bits 0-15 signed, "(" Rs ")"
    Branch,     // the delay slot's address plus bits 0-15 in words: a label or ". + 4 + N"
    Jump,       // bits 0-25: a label or the absolute address
    CopData,    // the coprocessor's data register of bits 11-15 ("$f" for cop 1)
    CopControl, // its control register of bits 11-15
    CopMemory,  // its data register of bits 16-20, for LWCz and SWCz
    Code20,     // SYSCALL's bits 6-25
    Command,    // a coprocessor's command, bits 0-24
    BreakCodes, // BREAK's bits 16-25 and 6-15, "a, b"
};

// What a row's immediate or target can take instead of a number.
enum class TShape : std::uint8_t {
    Plain,
    Branch, // a Branch operand
    Jump,   // a Jump operand
    High,   // LUI: %hi(label)
    Low,    // ADDIU, a load or a store: %lo(label)
};

struct TRow {
    std::uint32_t Mask;
    std::uint32_t Match;
    std::string_view Mnemonic;
    TOperand Operands[3];
    TShape Shape = TShape::Plain;
};

// The row of the word, or nullptr when as would not give the word back from any text.
const TRow* RowOf(std::uint32_t word);

// Every row, for the tests.
std::size_t RowCount();
const TRow& RowAt(std::size_t index);

// The register names as as reads them: "$zero", "$at", ... "$ra".
std::string_view CpuRegister(unsigned number);

// Longest text WriteInstruction writes beyond what it is given for the label.
inline constexpr std::size_t InstructionRoom = 64;

// Writes "mnemonic\toperands" for a word that has a row, without a line end, into out and
// returns its length. label, when not empty, is written in place of the Branch or Jump
// operand, and of the immediate of a High or Low row (wrapped by the caller in %hi() or
// %lo()); an empty label writes the number: for a branch ". + 4 + N", for a jump the
// absolute address of the delay slot's region. out must have InstructionRoom bytes plus
// the label's length.
std::size_t WriteInstruction(const TRow& row, std::uint32_t word, std::uint32_t address,
                             std::string_view label, char* out);

} // namespace kelpo::gas
