#pragma once
// The operand forms: per form, the colour of its text and the operands it writes after the
// mnemonic, joined by ", ". TR3000::WriteForm reads a row and writes the text; the opcode
// groups' tables name a mnemonic and a form per instruction.

#include <array>
#include <cstddef>
#include <cstdint>

#include "r3000/decoder/R3000.h"

namespace kelpo {

// One operand of a form: what it shows, and from which bits of the word.
enum class TElement : std::uint8_t {
    None,
    Rs,              // CPU register, bits 21-25
    Rt,              // CPU register, bits 16-20
    Rd,              // CPU register, bits 11-15
    CopRt,           // coprocessor data register, bits 16-20: LWCz and SWCz
    CopRd,           // coprocessor data register, bits 11-15: MFCz and MTCz
    CopControlRd,    // coprocessor control register, bits 11-15: CFCz and CTCz
    Shift,           // bits 6-10, "0x" and two digits
    Immediate,       // bits 0-15, "0x" and four digits; the machine zero-extends them
    SignedImmediate, // the same text; the machine sign-extends them
    OffsetBase,      // bits 0-15 as a signed offset, then "(" the register of bits 21-25 ")"
    BranchTarget,    // the delay slot's address plus bits 0-15 in words
    JumpTarget,      // the delay slot's 256 MB region and bits 0-25 in words
};

enum class TForm : std::uint8_t {
    RdRsRt,
    RsRt,
    RdRs,
    Rs,
    Rd,
    RdRtShift,
    RdRtRs,
    Jump,
    RsRtTarget,
    RsTarget,
    RegImmTarget,
    RtRsImmediate,
    RtRsSignedImmediate,
    RtImmediate,
    RtOffsetBase,
    CopOffsetBase,
    CopMove,
    CopControlMove,
    CopBranch,
    Operation,
    // Not operand lists; each has a small routine of its own.
    Break,
    Syscall,
};

struct TFormRow {
    TForm Form;
    std::uint32_t Color;
    std::array<TElement, TR3000::MaxOperands> Operands;
};

namespace forms {
using enum TElement;
inline constexpr TFormRow Rows[] = {
    {TForm::RdRsRt, TR3000::Black, {Rd, Rs, Rt}},
    {TForm::RsRt, TR3000::Black, {Rs, Rt}},
    {TForm::RdRs, TR3000::Red, {Rd, Rs}},
    {TForm::Rs, TR3000::Red, {Rs}},
    {TForm::Rd, TR3000::Black, {Rd}},
    {TForm::RdRtShift, TR3000::Black, {Rd, Rt, Shift}},
    {TForm::RdRtRs, TR3000::Black, {Rd, Rt, Rs}},
    {TForm::Jump, TR3000::Red, {JumpTarget}},
    {TForm::RsRtTarget, TR3000::Red, {Rs, Rt, BranchTarget}},
    {TForm::RsTarget, TR3000::Red, {Rs, BranchTarget}},
    {TForm::RegImmTarget, TR3000::Black, {Rs, BranchTarget}},
    {TForm::RtRsImmediate, TR3000::Black, {Rt, Rs, Immediate}},
    {TForm::RtRsSignedImmediate, TR3000::Black, {Rt, Rs, SignedImmediate}},
    {TForm::RtImmediate, TR3000::Black, {Rt, Immediate}},
    {TForm::RtOffsetBase, TR3000::Black, {Rt, OffsetBase}},
    {TForm::CopOffsetBase, TR3000::Blue, {CopRt, OffsetBase}},
    {TForm::CopMove, TR3000::Blue, {Rt, CopRd}},
    {TForm::CopControlMove, TR3000::Blue, {Rt, CopControlRd}},
    {TForm::CopBranch, TR3000::Red, {BranchTarget}},
    {TForm::Operation, TR3000::Navy, {}},
};
} // namespace forms

// The row of a form that is an operand list; the rows stand in the order of TForm.
constexpr const TFormRow& FormRow(TForm form) {
    return forms::Rows[static_cast<std::size_t>(form)];
}

inline constexpr bool FormRowsInOrder = [] {
    for (std::size_t at = 0; at < std::size(forms::Rows); ++at) {
        if (static_cast<std::size_t>(forms::Rows[at].Form) != at) return false;
    }
    return static_cast<std::size_t>(TForm::Break) == std::size(forms::Rows);
}();
static_assert(FormRowsInOrder, "one row per operand-list form, in the order of TForm");

inline void TR3000::WriteForm(const TMnemonic& mnemonic, TForm form) {
    FormWriters[static_cast<std::size_t>(form)](*this, mnemonic);
}

} // namespace kelpo
