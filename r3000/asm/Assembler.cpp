/*
 * Turns one line of text into a 32-bit instruction word for a given address. Instruction splits
 * off the mnemonic and looks it up in the mnemonic rows, or else among the GTE command names. It
 * then picks the row whose operand count matches and ORs each operand's field into the row's base
 * word. Each reader records its message and column through Fail and returns none, so a failure
 * travels back up as an empty optional that Assemble packs into TAssembly. Branch and jump targets
 * are measured from the instruction's address, and names are looked up through the resolver.
 */
#include "r3000/asm/Assembler.h"

#include <algorithm>
#include <vector>

#include "base/hextext/HexText.h"
#include "r3000/asm/AsmMnemonics.h"
#include "r3000/asm/AsmText.h"
#include "r3000/decoder/Gte.h"

namespace kelpo {

namespace {

using asm_rows::TKind;
using asm_rows::TRow;
using asm_text::TPiece;

// Returned as it stands for the decoder's two-word spelling "System Call", which gives no code
// field.
constexpr std::uint32_t SyscallWord = 0x0000000C;
// The fixed bits of every GTE command word; the command code is ORed into its low bits.
constexpr std::uint32_t GteCommandBase = 0x4A000000;
constexpr std::uint32_t GteSfBit = 1U << 19, GteLmBit = 1U << 10;
// Only this command reads the matrix, vector and translation fields after its flags.
constexpr unsigned MvmvaCode = 0x12;
// MaxCode fills the 20 bits from bit 6 once shifted; MaxCommand fills the low 25 bits.
constexpr std::int64_t MaxCode = 0xFFFFF, MaxCommand = 0x1FFFFFF;

std::string Hex8(std::uint32_t value) {
    return "0x" + std::string(THexDigits(value, 8).View());
}

std::string Quoted(std::string_view text) {
    // Appended piece by piece: GCC 12 warns, wrongly, of an overlap in "'" + text.
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// The text up to the first space or tab, and the rest after it, both trimmed.
std::pair<TPiece, TPiece> SplitWord(TPiece piece) {
    // The mnemonic piece keeps the line's column. The rest starts at column + end and Trim moves
    // it past the gap: "addiu  a0" at column 1 gives the rest "a0" at column 8.
    std::size_t end = 0;
    while (end < piece.Text.size() && !IsSpace(piece.Text[end]))
        ++end;
    return {TPiece{piece.Text.substr(0, end), piece.Column},
            asm_text::Trim({piece.Text.substr(end), piece.Column + end})};
}

// The pieces between commas, each trimmed; none for an empty text.
std::vector<TPiece> SplitOperands(TPiece piece) {
    std::vector<TPiece> pieces;
    // No pieces here lets zero-operand rows match. A trailing comma still yields an empty last
    // piece, which Instruction reports as a missing operand.
    if (piece.Text.empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = piece.Text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? piece.Text.size() : comma;
        pieces.push_back(
            asm_text::Trim({piece.Text.substr(start, end - start), piece.Column + start}));
        if (comma == std::string_view::npos) return pieces;
        start = comma + 1;
    }
}

std::string_view ElementName(TElement element) {
    switch (element) {
    case TElement::Rs:
        return "rs";
    case TElement::Rt:
        return "rt";
    case TElement::Rd:
        return "rd";
    case TElement::CopRt:
    case TElement::CopRd:
        return "coprocessor register";
    case TElement::CopControlRd:
        return "control register";
    case TElement::Shift:
        return "shift";
    case TElement::Immediate:
    case TElement::SignedImmediate:
        return "immediate";
    case TElement::OffsetBase:
        return "offset(base)";
    case TElement::BranchTarget:
    case TElement::JumpTarget:
        return "target";
    case TElement::None:
        break;
    }
    return "";
}

// LI takes a value beside the register of its row.
std::size_t OperandsTaken(const TRow& row) {
    // LI's row lists only its register, so its value is counted on top; for example LI a0, 5 takes
    // 2.
    return row.OperandCount() + (row.Kind == TKind::LoadConstant ? 1 : 0);
}

// "3 operands (rt, rs, immediate)", "no operands".
std::string DescribeOperands(const TRow& row) {
    const std::size_t count = OperandsTaken(row);
    if (count == 0) return "no operands";
    std::string text = std::to_string(count) + (count == 1 ? " operand (" : " operands (");
    // LI's extra value has no element, so it is named separately below.
    for (std::size_t at = 0; at < row.OperandCount(); ++at) {
        if (at > 0) text += ", ";
        text += ElementName(row.Operands[at]);
    }
    if (row.Kind == TKind::LoadConstant) text += ", value";
    return text + ")";
}

// Made fresh for each line; it holds the instruction's address, the resolver and the first
// failure.
class TLineAssembler {
public:
    TLineAssembler(std::uint32_t address, const TNameResolver& names)
        : Address(address), Names(names) {}

    TAssembly Assemble(std::string_view text) {
        const std::optional<std::uint32_t> word = Instruction(asm_text::Trim({text, 1}));
        // On failure the word is 0 and the message and column come from the first Fail.
        if (!word) return {0, Failure, FailureColumn};
        return {*word, {}, 0};
    }

private:
    // Records the first failure, and gives none so that a caller can return it.
    std::nullopt_t Fail(std::size_t column, std::string what) {
        // Only the first failure is kept; later calls still return none but change nothing.
        if (Failure.empty()) {
            Failure = std::move(what);
            FailureColumn = column;
        }
        return std::nullopt;
    }

    std::optional<std::uint32_t> Instruction(TPiece line) {
        if (line.Text.empty()) return Fail(line.Column, "no instruction");
        const auto [mnemonic, rest] = SplitWord(line);
        // The decoder's text of SYSCALL is two words.
        if (asm_text::EqualIgnoringCase(mnemonic.Text, "System")) {
            // Any case is accepted; "System" followed by anything else, or by nothing, is an
            // unknown mnemonic.
            if (asm_text::EqualIgnoringCase(rest.Text, "Call")) return SyscallWord;
            return Fail(mnemonic.Column, "unknown mnemonic " + Quoted(mnemonic.Text));
        }
        const asm_rows::TMatch match = asm_rows::FindRows(mnemonic.Text);
        // GTE commands have no rows, so they are tried only when no row has the name.
        if (match.Rows.empty()) {
            if (const std::optional<unsigned> code = asm_rows::GteCommandCode(mnemonic.Text))
                return GteCommand(*code, rest);
            return Fail(mnemonic.Column, "unknown mnemonic " + Quoted(mnemonic.Text));
        }
        const TRow& first = match.Rows.front();
        // For a "z" row the coprocessor number goes into bits 26-27: Cop 2 adds 0x08000000. For
        // other rows Cop is 0 and nothing changes.
        const std::uint32_t base = first.Base | match.Cop << 26;
        // Code and Command words are decided by the first row alone and take no operand list.
        switch (first.Kind) {
        case TKind::Code: {
            // BREAK or SYSCALL without a code leaves the code field zero.
            if (rest.Text.empty()) return base;
            const std::optional<std::uint32_t> code =
                Number(rest, 0, MaxCode, "code", "0 to 0xFFFFF");
            if (!code) return std::nullopt;
            // The code starts at bit 6: code 0x10 adds 0x400.
            return base | *code << 6;
        }
        case TKind::Command: {
            if (rest.Text.empty())
                return Fail(rest.Column, "COP" + std::to_string(match.Cop) + " takes a command");
            const std::optional<std::uint32_t> command =
                Number(rest, 0, MaxCommand, "command", "0 to 0x1FFFFFF");
            if (!command) return std::nullopt;
            // The command fills bits 0-24 without a shift.
            return base | *command;
        }
        case TKind::LoadConstant:
        case TKind::Operands:
            break;
        }

        const std::vector<TPiece> operands = SplitOperands(rest);
        const TRow* row = nullptr;
        std::size_t most = 0;
        for (const TRow& candidate : match.Rows) {
            // When several rows match the count, the last one wins; most tracks the largest count
            // for placing an error.
            if (OperandsTaken(candidate) == operands.size()) row = &candidate;
            most = std::max(most, OperandsTaken(candidate));
        }
        if (row == nullptr) {
            std::string takes;
            for (const TRow& candidate : match.Rows)
                takes += (takes.empty() ? "" : " or ") + DescribeOperands(candidate);
            // At the first operand too many, or after the text for one too few.
            const std::size_t column =
                operands.size() > most ? operands[most].Column : line.Column + line.Text.size();
            return Fail(column, std::string(mnemonic.Text) + " takes " + takes);
        }
        for (const TPiece& operand : operands) {
            // An empty piece comes from ",," or a trailing comma.
            if (operand.Text.empty()) return Fail(operand.Column, "missing operand");
        }
        // The row match guarantees exactly two pieces here: the register, then the value.
        if (row->Kind == TKind::LoadConstant) return LoadConstant(operands[0], operands[1]);

        // Each row's operand fields are zero in Base, so ORing each field in builds the word.
        std::uint32_t word = row->Base | match.Cop << 26;
        for (std::size_t at = 0; at < operands.size(); ++at) {
            const std::optional<std::uint32_t> field =
                Field(row->Operands[at], operands[at], match.Cop);
            if (!field) return std::nullopt;
            word |= *field;
        }
        return word;
    }

    // The bits of one operand in its field.
    std::optional<std::uint32_t> Field(TElement element, TPiece operand, unsigned cop) {
        // Register and shift elements set a value and a shift and join at the end; the other
        // elements return their own finished bits.
        std::optional<unsigned> value;
        unsigned shift = 0;
        switch (element) {
        case TElement::Rs:
            // rs goes to bits 21-25, rt to 16-20, rd to 11-15 and the shift amount to 6-10; an
            // unsigned immediate stays in bits 0-15.
            value = CpuRegister(operand), shift = 21;
            break;
        case TElement::Rt:
            value = CpuRegister(operand), shift = 16;
            break;
        case TElement::Rd:
            value = CpuRegister(operand), shift = 11;
            break;
        case TElement::CopRt:
            value = CopRegister(operand, cop, false), shift = 16;
            break;
        case TElement::CopRd:
            value = CopRegister(operand, cop, false), shift = 11;
            break;
        case TElement::CopControlRd:
            value = CopRegister(operand, cop, true), shift = 11;
            break;
        case TElement::Shift:
            value = Number(operand, 0, 31, "shift", "0 to 31"), shift = 6;
            break;
        case TElement::Immediate:
            value = Number(operand, 0, 0xFFFF, "immediate", "0 to 0xFFFF");
            break;
        case TElement::SignedImmediate:
            return SignedImmediate(operand);
        case TElement::OffsetBase:
            return OffsetBase(operand);
        case TElement::BranchTarget:
            return BranchTarget(operand);
        case TElement::JumpTarget:
            return JumpTarget(operand);
        case TElement::None:
            // An element of None adds no bits.
            return std::uint32_t{0};
        }
        // An empty value means the reader has already recorded the failure.
        if (!value) return std::nullopt;
        return *value << shift;
    }

    std::optional<unsigned> CpuRegister(TPiece operand) {
        if (const std::optional<unsigned> number = asm_text::CpuRegisterNumber(operand.Text))
            return number;
        return Fail(operand.Column, "no such register " + Quoted(operand.Text));
    }

    std::optional<unsigned> CopRegister(TPiece operand, unsigned cop, bool control) {
        if (const std::optional<unsigned> number =
                asm_text::CopRegisterNumber(operand.Text, cop, control))
            return number;
        return Fail(operand.Column, "no such coprocessor " + std::to_string(cop) +
                                        (control ? " control register " : " register ") +
                                        Quoted(operand.Text));
    }

    // A number from lowest to highest, which are at most 32 bits apart; as the low 32 bits
    // of its two's complement.
    std::optional<std::uint32_t> Number(TPiece operand, std::int64_t lowest, std::int64_t highest,
                                        std::string_view what, std::string_view range) {
        const std::optional<asm_text::TNumber> number = asm_text::ReadNumber(operand.Text);
        if (!number) return Fail(operand.Column, Quoted(operand.Text) + " is not a number");
        // Whether the number was written in hexadecimal is ignored here; only the range counts.
        if (number->Value < lowest || number->Value > highest)
            return Fail(operand.Column, std::string(what) + " " + Quoted(operand.Text) +
                                            " out of range: " + std::string(range));
        // A negative value becomes its two's complement, -1 giving 0xFFFFFFFF; callers that need
        // 16 bits mask it.
        return static_cast<std::uint32_t>(number->Value);
    }

    // ADDIU's and the others' sign-extended field: -32768 to 32767, or in hexadecimal its
    // 16 bits as the decoder shows them, 0x0000 to 0xFFFF.
    std::optional<std::uint32_t> SignedImmediate(TPiece operand) {
        const std::optional<asm_text::TNumber> number = asm_text::ReadNumber(operand.Text);
        if (!number) return Fail(operand.Column, Quoted(operand.Text) + " is not a number");
        // Hexadecimal may reach 0xFFFF, as the decoder shows the field unsigned, while decimal
        // stops at 32767. So "0xFFF0" and "-16" give the same field, 0xFFF0.
        const std::int64_t highest = number->Hex ? 0xFFFF : 0x7FFF;
        if (number->Value < -0x8000 || number->Value > highest)
            return Fail(operand.Column, "immediate " + Quoted(operand.Text) +
                                            " out of range: -32768 to 32767, or 0x0000 to 0xFFFF");
        // The mask keeps 16 bits: -16 becomes 0xFFF0.
        return static_cast<std::uint32_t>(number->Value) & 0xFFFF;
    }

    // "offset(base)"; without an offset, 0.
    std::optional<std::uint32_t> OffsetBase(TPiece operand) {
        // The last "(" begins the base, and the text must end in ")".
        const std::size_t open = operand.Text.rfind('(');
        if (open == std::string_view::npos || !operand.Text.ends_with(')'))
            return Fail(operand.Column, "expected offset(base), not " + Quoted(operand.Text));
        const TPiece offset = asm_text::Trim({operand.Text.substr(0, open), operand.Column});
        const TPiece base =
            asm_text::Trim({operand.Text.substr(open + 1, operand.Text.size() - open - 2),
                            operand.Column + open + 1});
        std::uint32_t value = 0;
        // "(sp)" has an empty offset, which stays 0.
        if (!offset.Text.empty()) {
            const std::optional<std::uint32_t> read =
                Number(offset, -0x8000, 0x7FFF, "offset", "-0x8000 to 0x7FFF");
            if (!read) return std::nullopt;
            value = *read;
        }
        const std::optional<unsigned> reg = CpuRegister(base);
        if (!reg) return std::nullopt;
        // The base goes into rs, bits 21-25, with the offset in the low 16 bits; rt comes from the
        // row's other operand.
        return *reg << 21 | (value & 0xFFFF);
    }

    // A target by Enter Address's rule: one to eight hexadecimal digits, with or without
    // "0x", are an address; other text, or what follows "=", a name.
    std::optional<std::uint32_t> Target(TPiece operand) {
        std::string_view name = operand.Text;
        if (name.starts_with('=')) {
            // The column stays at the operand's start and is not moved past the "=".
            name = asm_text::Trim({name.substr(1), operand.Column}).Text;
        } else {
            std::string_view digits = name;
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
                digits.remove_prefix(2);
            // Hex digits win over names: "beef" is read as an address unless it is written as
            // "=beef".
            if (const std::optional<std::uint64_t> address = ParseHexDigits(digits, 8))
                return static_cast<std::uint32_t>(*address);
        }
        // Without a resolver, or with "=" alone, this ends in "no such name".
        if (!name.empty() && Names) {
            if (const std::optional<std::uint32_t> address = Names(name)) return address;
        }
        return Fail(operand.Column, "no such name " + Quoted(name));
    }

    std::optional<std::uint32_t> BranchTarget(TPiece operand) {
        const std::optional<std::uint32_t> target = Target(operand);
        if (!target) return std::nullopt;
        // The offset counts from the delay slot. A branch at 0x80010000 to 0x80010010 has its slot
        // at 0x80010004, a distance of 0xC, and so 3 words.
        const std::uint32_t slot = Address + 4;
        // The unsigned subtraction wraps for a backward target: going back to 0x80010000 gives
        // 0xFFFFFFFC, which reads as -4 and so -1 word, encoded 0xFFFF.
        const std::uint32_t distance = *target - slot;
        if ((distance & 3) != 0)
            return Fail(operand.Column, "target " + Hex8(*target) +
                                            " is misaligned: not a whole number of words away");
        const std::int32_t words = static_cast<std::int32_t>(distance) / 4;
        // 16 signed bits of words reach from 0x8000 × 4 = 0x20000 before the slot to 0x7FFF × 4 =
        // 0x1FFFC after it.
        if (words < -0x8000 || words > 0x7FFF)
            return Fail(operand.Column, "target " + Hex8(*target) +
                                            " is out of the branch's reach: " +
                                            Hex8(slot - 0x20000) + " to " + Hex8(slot + 0x1FFFC));
        return static_cast<std::uint32_t>(words) & 0xFFFF;
    }

    std::optional<std::uint32_t> JumpTarget(TPiece operand) {
        const std::optional<std::uint32_t> target = Target(operand);
        if (!target) return std::nullopt;
        if ((*target & 3) != 0)
            return Fail(operand.Column,
                        "target " + Hex8(*target) + " is misaligned: not a multiple of 4");
        // The region is taken from the delay slot's top four bits, so a jump in the last word of a
        // region, at 0x8FFFFFFC, reaches the region at 0x90000000.
        const std::uint32_t region = (Address + 4) & 0xF0000000U;
        if ((*target & 0xF0000000U) != region)
            return Fail(operand.Column, "target " + Hex8(*target) +
                                            " is outside this jump's 256 MB region: " +
                                            Hex8(region) + " to " + Hex8(region + 0x0FFFFFFC));
        // Only the 26-bit word index is stored; the top four bits come from the region.
        return (*target >> 2) & 0x03FFFFFFU;
    }

    // LI: ADDIU rt, zr for what it holds, ORI rt, zr for 32768 to 65535.
    std::optional<std::uint32_t> LoadConstant(TPiece rt, TPiece value) {
        const std::optional<unsigned> reg = CpuRegister(rt);
        if (!reg) return std::nullopt;
        const std::optional<std::uint32_t> number =
            Number(value, -0x8000, 0xFFFF, "LI value", "-32768 to 65535 (one word)");
        if (!number) return std::nullopt;
        // 32768 to 65535 are the only ones whose 32 bits lie from 0x8000 to 0xFFFF.
        const std::uint32_t opcode = *number >= 0x8000 && *number <= 0xFFFF ? 13 : 9;
        // rs stays 0, so the source is zr. LI a0, 40000 reads 40000 as 0x9C40, so it is ORI:
        // 0x34000000 | 4 << 16 | 0x9C40 = 0x34049C40.
        return opcode << 26 | *reg << 16 | (*number & 0xFFFF);
    }

    // A GTE command: its name, then "sf" and "lm" as the decoder writes them, and MVMVA's
    // matrix, vector and translation.
    std::optional<std::uint32_t> GteCommand(unsigned code, TPiece rest) {
        std::uint32_t word = GteCommandBase | code;
        // Flags may come in either order; the loop stops at the first word that is neither flag
        // and leaves it for the fields.
        while (!rest.Text.empty()) {
            const auto [flag, after] = SplitWord(rest);
            std::uint32_t bit = 0;
            if (asm_text::EqualIgnoringCase(flag.Text, "sf")) bit = GteSfBit;
            if (asm_text::EqualIgnoringCase(flag.Text, "lm")) bit = GteLmBit;
            if (bit == 0) break;
            // A repeated flag is found because its bit is already set.
            if ((word & bit) != 0) return Fail(flag.Column, Quoted(flag.Text) + " given twice");
            word |= bit;
            rest = after;
        }
        if (code != MvmvaCode) {
            if (rest.Text.empty()) return word;
            return Fail(rest.Column, "unexpected " + Quoted(rest.Text) + ": " +
                                         std::string(gte::CommandName(code)) +
                                         " takes only sf and lm");
        }
        const std::vector<TPiece> fields = SplitOperands(rest);
        // An error with more than three fields points at the fourth; with fewer it points just
        // past the text.
        if (fields.size() != 3)
            return Fail(fields.size() > 3 ? fields[3].Column : rest.Column + rest.Text.size(),
                        "MVMVA takes a matrix, a vector and a translation (RT, V0, TR)");
        struct TField {
            std::optional<unsigned> (*Code)(std::string_view);
            unsigned Shift;
            std::string_view Names;
        };
        // Each lookup gives the field's value, which is ORed in starting at bit 17, 15 or 13.
        static constexpr TField Fields[] = {
            {asm_rows::MvmvaMatrixCode, 17, "matrix (RT, LLM, LCM or M3)"},
            {asm_rows::MvmvaVectorCode, 15, "vector (V0, V1, V2 or IR)"},
            {asm_rows::MvmvaTranslationCode, 13, "translation (TR, BK, FC or NONE)"},
        };
        for (std::size_t at = 0; at < 3; ++at) {
            const std::optional<unsigned> value = Fields[at].Code(fields[at].Text);
            if (!value)
                return Fail(fields[at].Column, "no such MVMVA " + std::string(Fields[at].Names) +
                                                   ": " + Quoted(fields[at].Text));
            word |= *value << Fields[at].Shift;
        }
        return word;
    }

    // The address of the instruction itself; branch and jump targets are measured from it plus 4.
    std::uint32_t Address;
    // Held by reference, so the resolver must outlive the assembler; AssembleInstruction keeps it
    // alive for the whole call.
    const TNameResolver& Names;
    // Empty until the first Fail; Assemble tests the word and then reads this and FailureColumn.
    std::string Failure;
    std::size_t FailureColumn = 0;
};

} // namespace

std::string TAssembly::Message() const {
    if (Error.empty()) return {};
    return "column " + std::to_string(Column) + ": " + Error;
}

TAssembly AssembleInstruction(std::string_view text, std::uint32_t address,
                              const TNameResolver& names) {
    // A fresh assembler for each call, so no failure carries over from an earlier line.
    return TLineAssembler(address, names).Assemble(text);
}

} // namespace kelpo
