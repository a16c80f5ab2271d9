/*
 * Decides which 32-bit R3000 words GNU as would give back from text, and writes that text. KeyOf
 * reduces each word to one of KeyCount keys. Index, filled at compile time from Rows, names the
 * only row that can hold that key, and RowOf then checks the row's mask and the Refused cases.
 * WriteInstruction takes a row from RowOf and writes the mnemonic and its operands through TOut,
 * using the label, when one is given, in place of a branch or jump target or an immediate half.
 */
#include "analysis/gas/GasTable.h"

#include <array>

#include "base/hextext/HexText.h"
#include "r3000/decoder/InstructionWord.h"

namespace kelpo::gas {

namespace {

using enum TOperand;

// Masks: the opcode alone (immediate forms), with rt (REGIMM, BLEZ, BGTZ, LUI's rs), the
// register forms that use every field but the shift, and so on.
constexpr std::uint32_t Op = 0xFC000000U;
// Funct keeps the opcode and function fields. FunctShift adds bits 6-10, so the shift amount must
// be zero, and OpRt adds the rt field.
constexpr std::uint32_t Funct = 0xFC00003FU;
constexpr std::uint32_t FunctShift = Funct | 0x000007C0U;
constexpr std::uint32_t OpRt = 0xFC1F0000U;

// Special forms leave the opcode at zero. Primary puts the opcode in bits 26-31, and Cop builds
// coprocessor z's opcode 16 + z with the rs field set.
constexpr std::uint32_t Special(unsigned funct) { return funct; }
constexpr std::uint32_t Primary(unsigned opcode) { return opcode << 26; }
constexpr std::uint32_t Cop(unsigned z, unsigned rs) { return (0x10U + z) << 26 | rs << 21; }

// Where a row stands in the look-up: one row per key, so a word finds its only candidate
// at once.
constexpr std::uint32_t RfeWord = 0x42000010U;

// The keys are 0-63 for the other opcodes, 64-127 for opcode 0 by funct, 128-159 for opcode 1 by
// rt, 160-223 for a coprocessor's rs below 16, 224-231 for its branches by bit 0 of rt, 232-235
// for its commands and 236 for RFE. The largest key is 236, so every key fits Index.
constexpr unsigned KeyOf(std::uint32_t word) {
    // RFE is checked first: as a coprocessor 0 word with rs 16 it would otherwise take key 232,
    // the c0 command's.
    if (word == RfeWord) return 236;
    const TInstructionWord w{word};
    const unsigned opcode = w.Opcode();
    if (opcode == 0) return 64 + w.Funct();
    if (opcode == 1) return 128 + w.Rt();
    if (opcode >= 16 && opcode <= 19) {
        const unsigned z = opcode - 16;
        // Only bit 0 of rt separates bc0f from bc0t; the row's mask then refuses any other rt bit.
        if (w.Rs() == 8) return 224 + z * 2 + (w.Rt() & 1);
        if (w.Rs() >= 16) return 232 + z;
        return 160 + z * 16 + w.Rs();
    }
    return opcode;
}
constexpr unsigned KeyCount = 237;

// Found by assembling each form with as 2.40: two-operand DIV and DIVU are macros (the
// machine's form is written with $zero first); JALR with rd equal to rs, and BLTZAL or
// BGEZAL of $ra, are refused (see Refused); a coprocessor's commands, the GTE's among
// them, are "cz" and the 25-bit command, which as encodes as it stands.
constexpr TRow Rows[] = {
    {0xFFE0003FU, Special(0x00), "sll", {Rd, Rt, Shift}},
    {0xFFE0003FU, Special(0x02), "srl", {Rd, Rt, Shift}},
    {0xFFE0003FU, Special(0x03), "sra", {Rd, Rt, Shift}},
    {FunctShift, Special(0x04), "sllv", {Rd, Rt, Rs}},
    {FunctShift, Special(0x06), "srlv", {Rd, Rt, Rs}},
    {FunctShift, Special(0x07), "srav", {Rd, Rt, Rs}},
    {0xFC1FFFFFU, Special(0x08), "jr", {Rs}},
    {0xFC1F07FFU, Special(0x09), "jalr", {Rd, Rs}},
    {Funct, Special(0x0C), "syscall", {Code20}},
    {Funct, Special(0x0D), "break", {BreakCodes}},
    {0xFFFF07FFU, Special(0x10), "mfhi", {Rd}},
    {0xFC1FFFFFU, Special(0x11), "mthi", {Rs}},
    {0xFFFF07FFU, Special(0x12), "mflo", {Rd}},
    {0xFC1FFFFFU, Special(0x13), "mtlo", {Rs}},
    {0xFC00FFFFU, Special(0x18), "mult", {Rs, Rt}},
    {0xFC00FFFFU, Special(0x19), "multu", {Rs, Rt}},
    {0xFC00FFFFU, Special(0x1A), "div", {Zero, Rs, Rt}},
    {0xFC00FFFFU, Special(0x1B), "divu", {Zero, Rs, Rt}},
    {FunctShift, Special(0x20), "add", {Rd, Rs, Rt}},
    {FunctShift, Special(0x21), "addu", {Rd, Rs, Rt}},
    {FunctShift, Special(0x22), "sub", {Rd, Rs, Rt}},
    {FunctShift, Special(0x23), "subu", {Rd, Rs, Rt}},
    {FunctShift, Special(0x24), "and", {Rd, Rs, Rt}},
    {FunctShift, Special(0x25), "or", {Rd, Rs, Rt}},
    {FunctShift, Special(0x26), "xor", {Rd, Rs, Rt}},
    {FunctShift, Special(0x27), "nor", {Rd, Rs, Rt}},
    {FunctShift, Special(0x2A), "slt", {Rd, Rs, Rt}},
    {FunctShift, Special(0x2B), "sltu", {Rd, Rs, Rt}},
    {OpRt, Primary(1) | 0U << 16, "bltz", {Rs, Branch}, TShape::Branch},
    {OpRt, Primary(1) | 1U << 16, "bgez", {Rs, Branch}, TShape::Branch},
    {OpRt, Primary(1) | 16U << 16, "bltzal", {Rs, Branch}, TShape::Branch},
    {OpRt, Primary(1) | 17U << 16, "bgezal", {Rs, Branch}, TShape::Branch},
    {Op, Primary(2), "j", {Jump}, TShape::Jump},
    {Op, Primary(3), "jal", {Jump}, TShape::Jump},
    {Op, Primary(4), "beq", {Rs, Rt, Branch}, TShape::Branch},
    {Op, Primary(5), "bne", {Rs, Rt, Branch}, TShape::Branch},
    {OpRt, Primary(6), "blez", {Rs, Branch}, TShape::Branch},
    {OpRt, Primary(7), "bgtz", {Rs, Branch}, TShape::Branch},
    {Op, Primary(8), "addi", {Rt, Rs, Signed}},
    {Op, Primary(9), "addiu", {Rt, Rs, Signed}, TShape::Low},
    {Op, Primary(10), "slti", {Rt, Rs, Signed}},
    {Op, Primary(11), "sltiu", {Rt, Rs, Signed}},
    {Op, Primary(12), "andi", {Rt, Rs, Unsigned}},
    {Op, Primary(13), "ori", {Rt, Rs, Unsigned}},
    {Op, Primary(14), "xori", {Rt, Rs, Unsigned}},
    {0xFFE00000U, Primary(15), "lui", {Rt, Unsigned}, TShape::High},
    {Op, Primary(32), "lb", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(33), "lh", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(34), "lwl", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(35), "lw", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(36), "lbu", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(37), "lhu", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(38), "lwr", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(40), "sb", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(41), "sh", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(42), "swl", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(43), "sw", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(46), "swr", {Rt, OffsetBase}, TShape::Low},
    {Op, Primary(48), "lwc0", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(49), "lwc1", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(50), "lwc2", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(51), "lwc3", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(56), "swc0", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(57), "swc1", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(58), "swc2", {CopMemory, OffsetBase}, TShape::Low},
    {Op, Primary(59), "swc3", {CopMemory, OffsetBase}, TShape::Low},
#define KELPO_COP_ROWS(z)                                                                    \
    {0xFFE007FFU, Cop(z, 0), "mfc" #z, {Rt, CopData}},                                       \
        {0xFFE007FFU, Cop(z, 2), "cfc" #z, {Rt, CopControl}},                                \
        {0xFFE007FFU, Cop(z, 4), "mtc" #z, {Rt, CopData}},                                   \
        {0xFFE007FFU, Cop(z, 6), "ctc" #z, {Rt, CopControl}},                                \
        {0xFFFF0000U, Cop(z, 8) | 0U << 16, "bc" #z "f", {Branch}, TShape::Branch},           \
        {0xFFFF0000U, Cop(z, 8) | 1U << 16, "bc" #z "t", {Branch}, TShape::Branch},           \
        {0xFE000000U, Cop(z, 16), "c" #z, {Command}}
    KELPO_COP_ROWS(0),
    KELPO_COP_ROWS(1),
    KELPO_COP_ROWS(2),
    KELPO_COP_ROWS(3),
#undef KELPO_COP_ROWS
    {0xFFFFFFFFU, RfeWord, "rfe", {}},
};

// Index is built during constant evaluation, so the throw, or at() outside the keys, stops the
// build when two rows share a key. A -1 marks a key with no row.
constexpr std::array<std::int16_t, KeyCount> Index = [] {
    std::array<std::int16_t, KeyCount> index{};
    index.fill(-1);
    for (std::size_t row = 0; row < std::size(Rows); ++row) {
        const unsigned key = KeyOf(Rows[row].Match);
        if (index.at(key) != -1) throw "two rows share a key";
        index[key] = static_cast<std::int16_t>(row);
    }
    return index;
}();

// Words that match a row and that as still refuses to assemble from its text.
constexpr bool Refused(const TRow& row, std::uint32_t word) {
    const TInstructionWord w{word};
    if (row.Match == Special(0x09)) return w.Rd() == w.Rs();
    if (row.Match == (Primary(1) | 16U << 16) || row.Match == (Primary(1) | 17U << 16))
        return w.Rs() == 31;
    return false;
}

constexpr std::string_view CpuNames[32] = {
    "$zero", "$at", "$v0", "$v1", "$a0", "$a1", "$a2", "$a3", "$t0", "$t1", "$t2",
    "$t3",   "$t4", "$t5", "$t6", "$t7", "$s0", "$s1", "$s2", "$s3", "$s4", "$s5",
    "$s6",   "$s7", "$t8", "$t9", "$k0", "$k1", "$gp", "$sp", "$fp", "$ra"};

// TOut writes through At with no bound of its own and leaves At one past the last character; the
// room is whatever WriteInstruction's caller gives in out.
struct TOut {
    char* At;
    void Put(std::string_view text) {
        for (const char c : text)
            *At++ = c;
    }
    void Put(char c) { *At++ = c; }
    void Decimal(std::uint32_t value) {
        // Ten places hold the largest value, 4294967295. The digits come out lowest first and are
        // written back in reverse, and the do loop writes 0 as "0".
        char digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            *At++ = digits[--count];
    }
    void Signed(std::int32_t value) {
        if (value < 0) {
            Put('-');
            // Negating in 64 bits keeps -2147483648 whole: it becomes 2147483648, which fits in
            // the unsigned 32 bits.
            Decimal(static_cast<std::uint32_t>(-static_cast<std::int64_t>(value)));
        } else {
            Decimal(static_cast<std::uint32_t>(value));
        }
    }
    // "0x" and at least digits hexadecimal digits, more when the value needs them.
    void Hex(std::uint32_t value, int digits) {
        // needed counts the significant hex digits, at least 1. For 0x12345 it is 5, so
        // Hex(0x12345, 4) writes 0x12345 while Hex(0x12, 4) writes 0x0012.
        int needed = 1;
        while (needed < 8 && (value >> (4 * needed)) != 0)
            ++needed;
        Put("0x");
        Put(THexDigits(value, needed > digits ? needed : digits).View());
    }
};

std::int32_t SignedHalf(std::uint32_t word) {
    // The low 16 bits sign-extended: 0xFFFC gives -4 and 0x7FFF gives 32767.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word & 0xFFFFU));
}

} // namespace

const TRow* RowOf(std::uint32_t word) {
    const int row = Index[KeyOf(word)];
    if (row < 0) return nullptr;
    const TRow& found = Rows[row];
    // A word that shares a row's key can still fail its mask, as ADD with a non-zero shift field
    // does, or be a form that as refuses.
    if ((word & found.Mask) != found.Match || Refused(found, word)) return nullptr;
    return &found;
}

std::size_t RowCount() { return std::size(Rows); }
const TRow& RowAt(std::size_t index) { return Rows[index]; }

std::string_view CpuRegister(unsigned number) { return CpuNames[number & 31]; }

std::size_t WriteInstruction(const TRow& row, std::uint32_t word, std::uint32_t address,
                             std::string_view label, char* out) {
    const TInstructionWord w{word};
    const unsigned cop = w.CopNumber();
    TOut text{out};
    // The word 0, SLL zero, zero, 0, reads best as what it is there for.
    if (word == 0) {
        // This comes before the mnemonic is written, so the line is "nop" alone, with no operands.
        text.Put("nop");
        return static_cast<std::size_t>(text.At - out);
    }
    text.Put(row.Mnemonic);
    // An immediate half: the label's half where the pairs rule tied one, else the number.
    const auto half = [&](const char* relocation, auto number) {
        // With a label, the operand becomes the relocation, the label and a closing parenthesis,
        // as in %lo(name). Without one, the number callback writes the value.
        if (label.empty()) {
            number();
            return;
        }
        text.Put(relocation);
        text.Put(label);
        text.Put(')');
    };
    bool first = true;
    for (const TOperand operand : row.Operands) {
        // Operands fill the three slots from the front, and the first None ends them, so RFE's
        // all-None list writes the mnemonic alone.
        if (operand == None) break;
        text.Put(first ? "\t" : ", ");
        first = false;
        switch (operand) {
        case None: break;
        case Rs: text.Put(CpuNames[w.Rs()]); break;
        case Rt: text.Put(CpuNames[w.Rt()]); break;
        case Rd: text.Put(CpuNames[w.Rd()]); break;
        case Zero: text.Put(CpuNames[0]); break;
        case Shift: text.Decimal(w.Shift()); break;
        case Signed: half("%lo(", [&] { text.Signed(SignedHalf(word)); }); break;
        // ANDI, ORI, XORI and LUI show their immediate as at least four hex digits, and take %hi
        // of the label when given one.
        case Unsigned: half("%hi(", [&] { text.Hex(w.Immediate(), 4); }); break;
        case OffsetBase:
            // A load or store puts its offset, or %lo of the label, before the base register in
            // parentheses, as in 8($sp).
            half("%lo(", [&] { text.Signed(SignedHalf(word)); });
            text.Put('(');
            text.Put(CpuNames[w.Rs()]);
            text.Put(')');
            break;
        case Branch:
            if (!label.empty()) {
                text.Put(label);
            } else {
                // The field counts words from the delay slot: 0xFFFF gives -4 and the text ". + 4
                // - 0x4", while 0x0010 gives ". + 4 + 0x40".
                const std::int32_t offset = SignedHalf(word) * 4;
                text.Put(". + 4 ");
                text.Put(offset < 0 ? '-' : '+');
                text.Put(' ');
                text.Hex(static_cast<std::uint32_t>(offset < 0 ? -offset : offset), 0);
            }
            break;
        case Jump:
            if (!label.empty())
                text.Put(label);
            else
                text.Hex(w.JumpTarget(address), 8);
            break;
        case CopData:
            // CopData and CopMemory both use "$f" for coprocessor 1 and a bare "$" with the
            // decimal number for the others; control registers always take "$".
            text.Put(cop == 1 ? "$f" : "$");
            text.Decimal(w.Rd());
            break;
        case CopControl:
            text.Put('$');
            text.Decimal(w.Rd());
            break;
        case CopMemory:
            text.Put(cop == 1 ? "$f" : "$");
            text.Decimal(w.Rt());
            break;
        // At least five digits for SYSCALL's 20-bit code.
        case Code20: text.Hex(w.BreakCode(), 5); break;
        case Command: text.Hex(w.CopCommand(), 7); break;
        case BreakCodes:
            // The upper ten bits of the code, then the lower ten: a code of 0x00407 writes "0x001,
            // 0x007".
            text.Hex(w.BreakCode() >> 10, 3);
            text.Put(", ");
            text.Hex(w.BreakCode() & 0x3FFU, 3);
            break;
        }
    }
    // This is the length written; out gets no terminating NUL.
    return static_cast<std::size_t>(text.At - out);
}

} // namespace kelpo::gas
