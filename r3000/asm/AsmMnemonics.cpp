/*
 * Holds the assembler's table of mnemonics and looks names up in it. Each row gives a name, the
 * fixed bits of its encoding, built here from opcode, function or condition fields, and the
 * operands it takes. FindRows matches a typed mnemonic without regard to case, with a digit 0 to 3
 * standing for a row's "z", and returns every adjacent row of that name together with the digit.
 * The gte lookups turn a command or MVMVA field name back into its code by trying each code in
 * turn against gte's own names.
 */
#include "r3000/asm/AsmMnemonics.h"

#include <algorithm>

#include "r3000/asm/AsmText.h"
#include "r3000/decoder/Gte.h"

namespace kelpo::asm_rows {

namespace {

using enum TElement;
using TOperands = std::array<TElement, TR3000::MaxOperands>;

// Copies a form's operand list from FormRow, so rows that share a form take their operands from
// one place.
constexpr TOperands Of(TForm form) {
    return FormRow(form).Operands;
}

// A register-format word has opcode 0 and its function code in bits 0-5, so the code is the word's
// fixed bits as it stands: Special(0x21), ADDU, is 0x21.
constexpr std::uint32_t Special(unsigned funct) {
    return funct;
}
// Places the opcode in bits 26-31: Primary(15), LUI, is 0x3C000000.
constexpr std::uint32_t Primary(unsigned opcode) {
    return static_cast<std::uint32_t>(opcode) << 26;
}
// REGIMM words have opcode 1 and the condition in bits 16-20: RegImm(17), BGEZAL, is 0x04000000 |
// 0x00110000 = 0x04110000.
constexpr std::uint32_t RegImm(unsigned condition) {
    return Primary(1) | condition << 16;
}
// Coprocessor 0's operation opcode (16) with bits 21-25.
constexpr std::uint32_t CopMove(unsigned rs) {
    return Primary(16) | rs << 21;
}

// Rows of one name stand together.
constexpr TRow Rows[] = {
    // The register-format group, by function code.
    {"ADD", Special(0x20), Of(TForm::RdRsRt)},
    {"ADDU", Special(0x21), Of(TForm::RdRsRt)},
    {"AND", Special(0x24), Of(TForm::RdRsRt)},
    {"BREAK", Special(0x0D), {}, TKind::Code},
    {"DIV", Special(0x1A), Of(TForm::RsRt)},
    {"DIVU", Special(0x1B), Of(TForm::RsRt)},
    {"JALR", Special(0x09), Of(TForm::RdRs)},
    // The usual one-operand form links through ra.
    {"JALR", Special(0x09) | 31U << 11, {Rs}},
    {"JR", Special(0x08), Of(TForm::Rs)},
    {"MFHI", Special(0x10), Of(TForm::Rd)},
    {"MFLO", Special(0x12), Of(TForm::Rd)},
    {"MTHI", Special(0x11), Of(TForm::Rs)},
    {"MTLO", Special(0x13), Of(TForm::Rs)},
    {"MULT", Special(0x18), Of(TForm::RsRt)},
    {"MULTU", Special(0x19), Of(TForm::RsRt)},
    {"NOR", Special(0x27), Of(TForm::RdRsRt)},
    {"OR", Special(0x25), Of(TForm::RdRsRt)},
    {"SLL", Special(0x00), Of(TForm::RdRtShift)},
    {"SLLV", Special(0x04), Of(TForm::RdRtRs)},
    {"SLT", Special(0x2A), Of(TForm::RdRsRt)},
    {"SLTU", Special(0x2B), Of(TForm::RdRsRt)},
    {"SRA", Special(0x03), Of(TForm::RdRtShift)},
    {"SRAV", Special(0x07), Of(TForm::RdRtRs)},
    {"SRL", Special(0x02), Of(TForm::RdRtShift)},
    {"SRLV", Special(0x06), Of(TForm::RdRtRs)},
    {"SUB", Special(0x22), Of(TForm::RdRsRt)},
    {"SUBU", Special(0x23), Of(TForm::RdRsRt)},
    {"XOR", Special(0x26), Of(TForm::RdRsRt)},
    {"SYSCALL", Special(0x0C), {}, TKind::Code},
    // REGIMM, by condition.
    {"BLTZ", RegImm(0), Of(TForm::RegImmTarget)},
    {"BGEZ", RegImm(1), Of(TForm::RegImmTarget)},
    {"BLTZAL", RegImm(16), Of(TForm::RegImmTarget)},
    {"BGEZAL", RegImm(17), Of(TForm::RegImmTarget)},
    // Jumps, branches, immediates, loads and stores, by primary opcode.
    {"J", Primary(2), Of(TForm::Jump)},
    {"JAL", Primary(3), Of(TForm::Jump)},
    {"BEQ", Primary(4), Of(TForm::RsRtTarget)},
    {"BNE", Primary(5), Of(TForm::RsRtTarget)},
    {"BLEZ", Primary(6), Of(TForm::RsTarget)},
    {"BGTZ", Primary(7), Of(TForm::RsTarget)},
    {"ADDI", Primary(8), Of(TForm::RtRsSignedImmediate)},
    {"ADDIU", Primary(9), Of(TForm::RtRsSignedImmediate)},
    {"SLTI", Primary(10), Of(TForm::RtRsSignedImmediate)},
    {"SLTIU", Primary(11), Of(TForm::RtRsSignedImmediate)},
    {"ANDI", Primary(12), Of(TForm::RtRsImmediate)},
    {"ORI", Primary(13), Of(TForm::RtRsImmediate)},
    {"XORI", Primary(14), Of(TForm::RtRsImmediate)},
    {"LUI", Primary(15), Of(TForm::RtImmediate)},
    {"LB", Primary(32), Of(TForm::RtOffsetBase)},
    {"LH", Primary(33), Of(TForm::RtOffsetBase)},
    {"LWL", Primary(34), Of(TForm::RtOffsetBase)},
    {"LW", Primary(35), Of(TForm::RtOffsetBase)},
    {"LBU", Primary(36), Of(TForm::RtOffsetBase)},
    {"LHU", Primary(37), Of(TForm::RtOffsetBase)},
    {"LWR", Primary(38), Of(TForm::RtOffsetBase)},
    {"SB", Primary(40), Of(TForm::RtOffsetBase)},
    {"SH", Primary(41), Of(TForm::RtOffsetBase)},
    {"SWL", Primary(42), Of(TForm::RtOffsetBase)},
    {"SW", Primary(43), Of(TForm::RtOffsetBase)},
    {"SWR", Primary(46), Of(TForm::RtOffsetBase)},
    // The coprocessors; the number goes into the low two bits of the opcode.
    {"LWCz", Primary(48), Of(TForm::CopOffsetBase)},
    {"SWCz", Primary(56), Of(TForm::CopOffsetBase)},
    {"MFCz", CopMove(0), Of(TForm::CopMove)},
    {"CFCz", CopMove(2), Of(TForm::CopControlMove)},
    {"MTCz", CopMove(4), Of(TForm::CopMove)},
    {"CTCz", CopMove(6), Of(TForm::CopControlMove)},
    {"BCzF", CopMove(8), Of(TForm::CopBranch)},
    {"BCzT", CopMove(8) | 1U << 16, Of(TForm::CopBranch)},
    {"COPz", CopMove(16), {}, TKind::Command},
    {"RFE", 0x42000010, {}},
    // The word 0 as the decoder names it, and the simplified mnemonics.
    {"NOOP", 0, {}},
    {"NOP", 0, {}},
    {"MOVE", Special(0x21), {Rd, Rs}},
    {"LI", 0, {Rt}, TKind::LoadConstant},
    {"B", Primary(4), {BranchTarget}},
    {"BAL", RegImm(17), {BranchTarget}},
    {"BEQZ", Primary(4), {Rs, BranchTarget}},
    {"BNEZ", Primary(5), {Rs, BranchTarget}},
    {"NEGU", Special(0x23), {Rd, Rt}},
    {"NOT", Special(0x27), {Rd, Rs}},
};

// Whether the mnemonic is the row's name, with a digit 0 to 3 for its "z".
bool NameMatches(std::string_view name, std::string_view mnemonic, unsigned& cop) {
    // Names of different lengths never match, so "LW" cannot match the start of "LWL".
    if (name.size() != mnemonic.size()) return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        // A 'z' in the row's name stands for the coprocessor digit: "mtc2" matches "MTCz" and sets
        // cop to 2, while "mtc4" fails.
        if (name[at] == 'z') {
            if (mnemonic[at] < '0' || mnemonic[at] > '3') return false;
            cop = static_cast<unsigned>(mnemonic[at] - '0');
        } else if (name[at] != asm_text::UpperAscii(mnemonic[at])) {
            return false;
        }
    }
    return true;
}

// Tries each code 0 to N-1 as the field's name, shifting it into the field's place before asking
// for the name and returning it unshifted: for MvmvaMatrixCode, code 2 is looked up as 2 << 17.
template <std::size_t N>
std::optional<unsigned> FieldCode(std::string_view name, std::string_view (*field)(std::uint32_t),
                                  unsigned shift) {
    for (unsigned code = 0; code < N; ++code) {
        if (asm_text::EqualIgnoringCase(name, field(code << shift))) return code;
    }
    return std::nullopt;
}

} // namespace

// Counts the slots that are not None, wherever they sit in the array.
std::size_t TRow::OperandCount() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(Operands, [](TElement element) { return element != None; }));
}

// Scans the rows in order and stops at the first whose name matches; the rows right after it with
// the very same name join its span, so "jalr" yields both JALR rows, the two-operand form first.
TMatch FindRows(std::string_view mnemonic) {
    for (std::size_t first = 0; first < std::size(Rows); ++first) {
        // cop is reset for each row because NameMatches may set it before failing on a later
        // letter.
        unsigned cop = 0;
        if (!NameMatches(Rows[first].Name, mnemonic, cop)) continue;
        std::size_t end = first + 1;
        while (end < std::size(Rows) && Rows[end].Name == Rows[first].Name)
            ++end;
        // The span views the static Rows array, so it stays valid for the whole run.
        return {std::span(Rows).subspan(first, end - first), cop};
    }
    // No matching row gives an empty TMatch.
    return {};
}

std::optional<unsigned> GteCommandCode(std::string_view name) {
    // An empty name is refused before the search, so it gives nothing whatever names the codes
    // have.
    if (name.empty()) return std::nullopt;
    // Each of the 64 codes 0 to 63 is tried in turn, and the first whose name matches wins.
    for (unsigned code = 0; code < 64; ++code) {
        if (asm_text::EqualIgnoringCase(name, gte::CommandName(code))) return code;
    }
    return std::nullopt;
}

// Each MVMVA field has four codes: the matrix sits at bit 17, the vector at bit 15 and the
// translation at bit 13.
std::optional<unsigned> MvmvaMatrixCode(std::string_view name) {
    return FieldCode<4>(name, gte::MvmvaMatrix, 17);
}

std::optional<unsigned> MvmvaVectorCode(std::string_view name) {
    return FieldCode<4>(name, gte::MvmvaVector, 15);
}

std::optional<unsigned> MvmvaTranslationCode(std::string_view name) {
    return FieldCode<4>(name, gte::MvmvaTranslation, 13);
}

} // namespace kelpo::asm_rows
