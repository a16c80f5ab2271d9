#pragma once
// What each mnemonic assembles to: the word with every operand field zero, and the
// operands it takes in the order the decoder writes them (the decoder's own operand forms,
// OperandForms.h). The simplified mnemonics are rows too, with the zr operand left out.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "r3000/decoder/OperandForms.h"

namespace kelpo::asm_rows {

// The words that are not a plain list of operands.
enum class TKind : std::uint8_t {
    Operands,     // the operands of the row, each into its field
    Code,         // BREAK and SYSCALL: an optional 20-bit code in bits 6-25
    Command,      // COPz: the 25-bit command
    LoadConstant, // LI: ADDIU from zr, or ORI for what ADDIU cannot hold
};

struct TRow {
    // Upper case; a "z" stands for the coprocessor number, 0 to 3, as the decoder writes it.
    std::string_view Name;
    // With every operand field zero, and coprocessor 0 for a "z" row.
    std::uint32_t Base;
    std::array<TElement, TR3000::MaxOperands> Operands;
    TKind Kind = TKind::Operands;

    std::size_t OperandCount() const;
};

// The rows whose name matches the mnemonic, ignoring case, with the coprocessor number a
// "z" row's name stands for (0 for the others); a mnemonic may have rows for different
// operand counts (JALR rd, rs and JALR rs).
struct TMatch {
    std::span<const TRow> Rows;
    unsigned Cop = 0;
};
TMatch FindRows(std::string_view mnemonic);

// The GTE command with that name ("RTPS", "mvmva"), as its bits 0-5; none for another name.
std::optional<unsigned> GteCommandCode(std::string_view name);

// The MVMVA fields by name (matrix "RT", vector "V0", translation "TR"), as field values.
std::optional<unsigned> MvmvaMatrixCode(std::string_view name);
std::optional<unsigned> MvmvaVectorCode(std::string_view name);
std::optional<unsigned> MvmvaTranslationCode(std::string_view name);

} // namespace kelpo::asm_rows
