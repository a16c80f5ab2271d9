/*
 * Checks the single-line assembler against the R3000 decoder. Fixed tables run each word and text
 * both ways: words decode to text and text assembles back to the word. Further tables cover
 * hand-typed spellings, error messages with their 1-based columns, and targets given as addresses
 * or as names looked up through a resolver. A last sweep decodes many generated words under each
 * option set, assembles every text and decodes the result again. Decoded and DecodingOf give each
 * check a new decoder for the chosen options.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/navigation/AddressEntry.h"
#include "r3000/asm/Assembler.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordSample.h"
#include "support/CanonicalWord.h"

namespace kelpo {
namespace {

// The address of most rows, from which branch and jump targets are computed. BEQ with offset 3
// here targets 0x80010004 + 12 = 0x80010010.
constexpr std::uint32_t Base = 0x80010000;

// Bit flags that combine, as in Simple | Gte; they are kept as unsigned so they can be or-ed.
enum TOptions : unsigned { Plain = 0, Gte = 1, Simple = 2 };

// Only Gte and Simple are set from the flags; every other decoding option keeps its default.
TDecodingOptions DecodingOf(unsigned options) {
    TDecodingOptions decoding;
    decoding.Gte = (options & Gte) != 0;
    decoding.Simple = (options & Simple) != 0;
    return decoding;
}

// A new decoder for each call, so the text depends only on the word, the address and the options.
std::string Decoded(std::uint32_t word, std::uint32_t address, unsigned options) {
    TR3000 decoder;
    decoder.Options = DecodingOf(options);
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    return decoder.DecodedText;
}

// The address matters for branches and jumps, whose text shows an absolute target.
struct TFormRow {
    unsigned Options;
    std::uint32_t Address;
    std::uint32_t Word;
    const char* Text;
};

// Every instruction the decoder knows, in its own text, both ways: the word decodes to the
// text and the text assembles to the word. Boundary rows for the branches' reach, the
// jump's region and addresses that wrap sit in the same table.
TEST(AssemblerTest, EveryFormReadsAsTheDecoderWritesIt) {
    // J at 0x8FFFFFFC takes its region from its delay slot at 0x90000000, so index 0 gives
    // 0x90000000. JAL at 0xFFFFFFFC has its delay slot wrap to 0, so index 1 gives 0x00000004. The
    // branch offset 0x8000 is -0x8000 words: 0x80010004 - 0x20000 = 0x7FFF0004. A negative load
    // offset is written as "-" and four hex digits, as in "-0004".
    static constexpr TFormRow Rows[] = {
        // The register-format group.
        {Plain, Base, 0x00851020, "ADD v0, a0, a1"},
        {Plain, Base, 0x00851021, "ADDU v0, a0, a1"},
        {Plain, Base, 0x00851024, "AND v0, a0, a1"},
        {Plain, Base, 0x0001000D, "BREAK 0x00400"},
        {Plain, Base, 0x03FFFFCD, "BREAK 0xFFFFF"},
        {Plain, Base, 0x0085001A, "DIV a0, a1"},
        {Plain, Base, 0x0085001B, "DIVU a0, a1"},
        {Plain, Base, 0x0040F809, "JALR ra, v0"},
        {Plain, Base, 0x03E00008, "JR ra"},
        {Plain, Base, 0x00001010, "MFHI v0"},
        {Plain, Base, 0x00001012, "MFLO v0"},
        {Plain, Base, 0x00800011, "MTHI a0"},
        {Plain, Base, 0x00800013, "MTLO a0"},
        {Plain, Base, 0x00850018, "MULT a0, a1"},
        {Plain, Base, 0x00850019, "MULTU a0, a1"},
        {Plain, Base, 0x00851027, "NOR v0, a0, a1"},
        {Plain, Base, 0x00851025, "OR v0, a0, a1"},
        {Plain, Base, 0x00041080, "SLL v0, a0, 0x02"},
        {Plain, Base, 0x00000040, "SLL zr, zr, 0x01"},
        {Plain, Base, 0x00A41004, "SLLV v0, a0, a1"},
        {Plain, Base, 0x0085102A, "SLT v0, a0, a1"},
        {Plain, Base, 0x0085102B, "SLTU v0, a0, a1"},
        {Plain, Base, 0x000417C3, "SRA v0, a0, 0x1F"},
        {Plain, Base, 0x00A41007, "SRAV v0, a0, a1"},
        {Plain, Base, 0x00041082, "SRL v0, a0, 0x02"},
        {Plain, Base, 0x00A41006, "SRLV v0, a0, a1"},
        {Plain, Base, 0x00851022, "SUB v0, a0, a1"},
        {Plain, Base, 0x00851023, "SUBU v0, a0, a1"},
        {Plain, Base, 0x00851026, "XOR v0, a0, a1"},
        {Plain, Base, 0x0000000C, "System Call"},
        {Plain, Base, 0x00000000, "NOOP"},
        // REGIMM.
        {Plain, Base, 0x04800003, "BLTZ a0, 0x80010010"},
        {Plain, Base, 0x0481FFFF, "BGEZ a0, 0x80010000"},
        {Plain, Base, 0x04900003, "BLTZAL a0, 0x80010010"},
        {Plain, Base, 0x04910003, "BGEZAL a0, 0x80010010"},
        // Jumps: the region is the delay slot's.
        {Plain, Base, 0x08004000, "J 0x80010000"},
        {Plain, Base, 0x0FFFFFFF, "JAL 0x8FFFFFFC"},
        {Plain, 0x8FFFFFFC, 0x08000000, "J 0x90000000"},
        {Plain, 0xFFFFFFFC, 0x0C000001, "JAL 0x00000004"},
        // Branches, to the ends of their reach and across 0.
        {Plain, Base, 0x1000FFFF, "BEQ zr, zr, 0x80010000"},
        {Plain, Base, 0x14850003, "BNE a0, a1, 0x80010010"},
        {Plain, Base, 0x1880FFFE, "BLEZ a0, 0x8000FFFC"},
        {Plain, Base, 0x1C800003, "BGTZ a0, 0x80010010"},
        {Plain, Base, 0x10858000, "BEQ a0, a1, 0x7FFF0004"},
        {Plain, Base, 0x10857FFF, "BEQ a0, a1, 0x80030000"},
        {Plain, 0xFFFFFFFC, 0x10000000, "BEQ zr, zr, 0x00000000"},
        {Plain, 0x00000000, 0x1000FFFE, "BEQ zr, zr, 0xFFFFFFFC"},
        // The immediates: ADDIU's field as its four digits, the offsets signed.
        {Plain, Base, 0x20850010, "ADDI a1, a0, 0x0010"},
        {Plain, Base, 0x27BDFFE8, "ADDIU sp, sp, 0xFFE8"},
        {Plain, Base, 0x2885FFFF, "SLTI a1, a0, 0xFFFF"},
        {Plain, Base, 0x2C850001, "SLTIU a1, a0, 0x0001"},
        {Plain, Base, 0x308500FF, "ANDI a1, a0, 0x00FF"},
        {Plain, Base, 0x3485FFFF, "ORI a1, a0, 0xFFFF"},
        {Plain, Base, 0x38851234, "XORI a1, a0, 0x1234"},
        {Plain, Base, 0x3C088001, "LUI t0, 0x8001"},
        {Plain, Base, 0x83BF0014, "LB ra, 0x0014(sp)"},
        {Plain, Base, 0x87BF0014, "LH ra, 0x0014(sp)"},
        {Plain, Base, 0x8BBF0014, "LWL ra, 0x0014(sp)"},
        {Plain, Base, 0x8FBFFFFC, "LW ra, -0004(sp)"},
        {Plain, Base, 0x8FBF8000, "LW ra, -8000(sp)"},
        {Plain, Base, 0x8FBF7FFF, "LW ra, 0x7FFF(sp)"},
        {Plain, Base, 0x93BF0014, "LBU ra, 0x0014(sp)"},
        {Plain, Base, 0x97BF0014, "LHU ra, 0x0014(sp)"},
        {Plain, Base, 0x9BBF0014, "LWR ra, 0x0014(sp)"},
        {Plain, Base, 0xA3BF0014, "SB ra, 0x0014(sp)"},
        {Plain, Base, 0xA7BF0014, "SH ra, 0x0014(sp)"},
        {Plain, Base, 0xABBF0014, "SWL ra, 0x0014(sp)"},
        {Plain, Base, 0xAFBF0014, "SW ra, 0x0014(sp)"},
        {Plain, Base, 0xBBBF0014, "SWR ra, 0x0014(sp)"},
        // The coprocessors, under CPU register names and with the gte option.
        {Plain, Base, 0xC0880010, "LWC0 t0, 0x0010(a0)"},
        {Plain, Base, 0xC8880010, "LWC2 t0, 0x0010(a0)"},
        {Gte, Base, 0xC8880010, "LWC2 ir0, 0x0010(a0)"},
        {Plain, Base, 0xEC88FFF0, "SWC3 t0, -0010(a0)"},
        {Gte, Base, 0xE88F0000, "SWC2 sxyp, 0x0000(a0)"},
        {Plain, Base, 0x40086000, "MFC0 t0, t4"},
        {Gte, Base, 0x48086000, "MFC2 t0, sxy0"},
        {Plain, Base, 0x4C486000, "CFC3 t0, t4"},
        {Gte, Base, 0x4848F800, "CFC2 t0, flag"},
        {Plain, Base, 0x44886000, "MTC1 t0, t4"},
        {Gte, Base, 0x48880000, "MTC2 t0, vxy0"},
        {Gte, Base, 0x48C82800, "CTC2 t0, trx"},
        {Gte, Base, 0x40C86000, "CTC0 t0, t4"},
        {Gte, Base, 0x49000003, "BC2F 0x80010010"},
        {Gte, Base, 0x4101FFFF, "BC0T 0x80010000"},
        {Plain, Base, 0x42000010, "COP0 0x0000010"},
        {Gte, Base, 0x42000010, "RFE"},
        {Plain, Base, 0x4A180001, "COP2 0x0180001"},
        {Plain, Base, 0x47FFFFFF, "COP1 0x1FFFFFF"},
        // The geometry engine's commands: sf, lm and MVMVA's fields are part of the name.
        {Gte, Base, 0x4A000001, "RTPS"},
        {Gte, Base, 0x4A080001, "RTPS sf"},
        {Gte, Base, 0x4A000406, "NCLIP lm"},
        {Gte, Base, 0x4A080430, "RTPT sf lm"},
        {Gte, Base, 0x4A000012, "MVMVA RT, V0, TR"},
        {Gte, Base, 0x4A0DE412, "MVMVA sf lm LCM, IR, NONE"},
        {Gte, Base, 0x4A032012, "MVMVA LLM, V2, BK"},
        {Gte, Base, 0x4A00003F, "NCCT"},
        // The simplified mnemonics, each from the word the assembler makes of it.
        {Simple, Base, 0x00000000, "NOP"},
        {Simple, Base, 0x02402021, "MOVE a0, s2"},
        {Simple, Base, 0x24040010, "LI a0, 0x0010"},
        {Simple, Base, 0x2404FFFF, "LI a0, -0001"},
        {Simple, Base, 0x24048001, "LI a0, -7FFF"},
        {Simple, Base, 0x34048000, "LI a0, 0x8000"},
        {Simple, Base, 0x3404FFFF, "LI a0, 0xFFFF"},
        {Simple, Base, 0x10000003, "B 0x80010010"},
        {Simple, Base, 0x04110003, "BAL 0x80010010"},
        {Simple, Base, 0x10800003, "BEQZ a0, 0x80010010"},
        {Simple, Base, 0x14800003, "BNEZ a0, 0x80010010"},
        {Simple, Base, 0x00052023, "NEGU a0, a1"},
        {Simple, Base, 0x00A02027, "NOT a0, a1"},
        {Simple | Gte, Base, 0x4A080001, "RTPS sf"},
        {Simple, Base, 0x00851021, "ADDU v0, a0, a1"},
    };
    // SCOPED_TRACE puts the row's text and options on every failure inside the loop.
    for (const TFormRow& row : Rows) {
        SCOPED_TRACE(::testing::Message() << "'" << row.Text << "' options " << row.Options);
        EXPECT_EQ(Decoded(row.Word, row.Address, row.Options), row.Text);
        // No resolver is passed, so any target has to be written as an address. An empty Message
        // means the row assembled.
        const TAssembly assembly = AssembleInstruction(row.Text, row.Address);
        EXPECT_EQ(assembly.Message(), "");
        EXPECT_EQ(assembly.Word, row.Word) << std::hex << assembly.Word;
    }
}

struct TSpellingRow {
    const char* Text;
    std::uint32_t Word;
};

// What people type: GNU's spellings, lower case, "$" registers and numbers, decimal.
TEST(AssemblerTest, UsualSpellings) {
    // A number after "-" that has four digits is read as hex, as the decoder writes it, so "-0010"
    // and "-16" both give 0xFFF0. Bare digits as a branch or jump target are an address in hex. LI
    // picks ADDIU for -32768 to 32767 and ORI for 32768 to 65535. A SYSCALL or BREAK code goes in
    // at bit 6: "break 7" gives 7 << 6 | 0xD = 0x1CD.
    static constexpr TSpellingRow Rows[] = {
        {"addiu $sp, $sp, -24", 0x27BDFFE8},
        {"addiu sp,sp,0xffe8", 0x27BDFFE8},
        {"ADDIU A0, ZERO, 16", 0x24040010},
        {"addiu $a0, $0, -32768", 0x24048000},
        {"addiu $a0, $0, 32767", 0x24047FFF},
        {"lw $ra, 20($sp)", 0x8FBF0014},
        {"lw $ra, ($sp)", 0x8FBF0000},
        {"lw ra, -0x10(sp)", 0x8FBFFFF0},
        {"lw ra, -16(sp)", 0x8FBFFFF0},
        {"lw ra, +16 ( sp )", 0x8FBF0010},
        // After "-", four digits are the decoder's hexadecimal offset.
        {"lw ra, -0010(sp)", 0x8FBFFFF0},
        {"lw ra, -1000(sp)", 0x8FBFF000},
        {"sw $31, 0x14($29)", 0xAFBF0014},
        {"sw r31, 0x14(r29)", 0xAFBF0014},
        {"addu $4, $5, $6", 0x00A62021},
        {"or $fp, $s8, $zero", 0x03C0F025},
        {"jalr $t9", 0x0320F809},
        {"jr $ra", 0x03E00008},
        {"sll $0, $0, 0", 0x00000000},
        {"sll t0, t1, 31", 0x000947C0},
        {"lui $at, 0x8001", 0x3C018001},
        {"ori $at, $at, 65535", 0x3421FFFF},
        {"mfc0 $t0, $12", 0x40086000},
        {"mtc2 $a0, $ir1", 0x48844800},
        {"cfc2 a0, $31", 0x4844F800},
        {"nop", 0x00000000},
        {"  noop  ", 0x00000000},
        {"syscall", 0x0000000C},
        {"syscall 0x1", 0x0000004C},
        {"system   call", 0x0000000C},
        {"break", 0x0000000D},
        {"break 7", 0x000001CD},
        {"move $a0, $s2", 0x02402021},
        {"li $v0, -1", 0x2402FFFF},
        {"li $v0, 0xffff", 0x3402FFFF},
        {"li $v0, 32768", 0x34028000},
        {"li $v0, 32767", 0x24027FFF},
        {"li v0, -0x8000", 0x24028000},
        {"b 80010010", 0x10000003},
        {"beqz $a0, 0X80010010", 0x10800003},
        {"bnez\t$a0,\t0x80010010", 0x14800003},
        {"bal 0x80010000", 0x0411FFFF},
        {"negu $v0, $v1", 0x00031023},
        {"not $v0, $v1", 0x00601027},
        {"j 80010000", 0x08004000},
        {"jal 0x80010000", 0x0C004000},
        {"rtps sf", 0x4A080001},
        {"rtpt lm sf", 0x4A080430},
        {"mvmva sf rt, v0, tr", 0x4A080012},
        {"rfe", 0x42000010},
        {"cop2 0x180001", 0x4A180001},
        {"bc2t 0x80010010", 0x49010003},
        {"lwc2 $vxy0, 0($a0)", 0xC8800000},
    };
    // Every row assembles at Base, which the branch and jump rows need for their offsets.
    for (const TSpellingRow& row : Rows) {
        const TAssembly assembly = AssembleInstruction(row.Text, Base);
        EXPECT_EQ(assembly.Message(), "") << row.Text;
        EXPECT_EQ(assembly.Word, row.Word) << row.Text << ": 0x" << std::hex << assembly.Word;
    }
}

struct TErrorRow {
    const char* Text;
    std::uint32_t Address;
    const char* Message;
};

// Text that cannot be assembled, and what the assembler says: what is wrong, and the column
// where it is.
TEST(AssemblerTest, ErrorsSayWhatAndWhere) {
    // Columns count from 1 and point at the start of the faulty token or, when an operand is
    // missing, just past the end of the text: three spaces give column 4. The reach and region
    // bounds follow the same arithmetic as the form rows, so a JAL at 0x8FFFFFFC gets the
    // 0x90000000 region.
    static constexpr TErrorRow Rows[] = {
        {"", Base, "column 1: no instruction"},
        {"   ", Base, "column 4: no instruction"},
        {"FOO a0", Base, "column 1: unknown mnemonic 'FOO'"},
        {"Unknown Opcode", Base, "column 1: unknown mnemonic 'Unknown'"},
        {"System Calls", Base, "column 1: unknown mnemonic 'System'"},
        {"LWC4 t0, 0(a0)", Base, "column 1: unknown mnemonic 'LWC4'"},
        {"lwcz t0, 0(a0)", Base, "column 1: unknown mnemonic 'lwcz'"},
        {"  ADDU a9, a0, a1", Base, "column 8: no such register 'a9'"},
        {"ADDU a0, a1, $32", Base, "column 14: no such register '$32'"},
        {"ADDU a0, a1, r", Base, "column 14: no such register 'r'"},
        {"ADDU a0, a1", Base, "column 12: ADDU takes 3 operands (rd, rs, rt)"},
        {"ADDU a0, a1, a2, a3", Base, "column 18: ADDU takes 3 operands (rd, rs, rt)"},
        {"JALR", Base, "column 5: JALR takes 2 operands (rd, rs) or 1 operand (rs)"},
        {"NOP a0", Base, "column 5: NOP takes no operands"},
        {"LI a0, 1, 2", Base, "column 11: LI takes 2 operands (rt, value)"},
        {"LI a0", Base, "column 6: LI takes 2 operands (rt, value)"},
        {"ADDU a0,, a1", Base, "column 9: missing operand"},
        {"ORI a0, a0, -1", Base, "column 13: immediate '-1' out of range: 0 to 0xFFFF"},
        {"ORI a0, a0, 0x10000", Base, "column 13: immediate '0x10000' out of range: 0 to 0xFFFF"},
        {"ADDIU a0, a0, 40000", Base,
         "column 15: immediate '40000' out of range: -32768 to 32767, or 0x0000 to 0xFFFF"},
        {"ADDIU a0, a0, -32769", Base,
         "column 15: immediate '-32769' out of range: -32768 to 32767, or 0x0000 to 0xFFFF"},
        {"ADDIU a0, a0, 0x", Base, "column 15: '0x' is not a number"},
        {"ADDIU a0, a0, 12345678901", Base, "column 15: '12345678901' is not a number"},
        {"ADDIU a0, a0, 0x123456789", Base, "column 15: '0x123456789' is not a number"},
        {"ADDIU a0, a0, 1e3", Base, "column 15: '1e3' is not a number"},
        {"SLL a0, a0, 32", Base, "column 13: shift '32' out of range: 0 to 31"},
        {"LW a0, 0x8000(sp)", Base, "column 8: offset '0x8000' out of range: -0x8000 to 0x7FFF"},
        {"LW a0, -8001(sp)", Base, "column 8: offset '-8001' out of range: -0x8000 to 0x7FFF"},
        {"LW a0, 16", Base, "column 8: expected offset(base), not '16'"},
        {"LW a0, 16(sp", Base, "column 8: expected offset(base), not '16(sp'"},
        {"LW a0, 0x10( q9 )", Base, "column 14: no such register 'q9'"},
        {"LI a0, 65536", Base,
         "column 8: LI value '65536' out of range: -32768 to 65535 (one word)"},
        {"BEQ a0, a1, 0x80030004", Base,
         "column 13: target 0x80030004 is out of the branch's reach: 0x7FFF0004 to 0x80030000"},
        {"BEQ a0, a1, 0x7FFF0000", Base,
         "column 13: target 0x7FFF0000 is out of the branch's reach: 0x7FFF0004 to 0x80030000"},
        {"B 0x80010002", Base,
         "column 3: target 0x80010002 is misaligned: not a whole number of words away"},
        {"J 0x90000000", Base,
         "column 3: target 0x90000000 is outside this jump's 256 MB region: 0x80000000 to "
         "0x8FFFFFFC"},
        {"JAL 0x80000000", 0x8FFFFFFC,
         "column 5: target 0x80000000 is outside this jump's 256 MB region: 0x90000000 to "
         "0x9FFFFFFC"},
        {"J 0x80010001", Base, "column 3: target 0x80010001 is misaligned: not a multiple of 4"},
        {"J main", Base, "column 3: no such name 'main'"},
        {"J 0x", Base, "column 3: no such name '0x'"},
        {"J =", Base, "column 3: no such name ''"},
        {"J 123456789", Base, "column 3: no such name '123456789'"},
        {"MFC2 a0, nope", Base, "column 10: no such coprocessor 2 register 'nope'"},
        {"MFC0 a0, vxy0", Base, "column 10: no such coprocessor 0 register 'vxy0'"},
        {"CFC2 a0, vxy0", Base, "column 10: no such coprocessor 2 control register 'vxy0'"},
        {"COP2", Base, "column 5: COP2 takes a command"},
        {"COP2 0x2000000", Base, "column 6: command '0x2000000' out of range: 0 to 0x1FFFFFF"},
        {"BREAK 0x100000", Base, "column 7: code '0x100000' out of range: 0 to 0xFFFFF"},
        {"BREAK a0", Base, "column 7: 'a0' is not a number"},
        {"RTPS xx", Base, "column 6: unexpected 'xx': RTPS takes only sf and lm"},
        {"RTPS sf sf", Base, "column 9: 'sf' given twice"},
        {"MVMVA RT, V9, TR", Base, "column 11: no such MVMVA vector (V0, V1, V2 or IR): 'V9'"},
        {"MVMVA RT, V0", Base,
         "column 13: MVMVA takes a matrix, a vector and a translation (RT, V0, TR)"},
    };
    // A failed assembly must say so through Assembled and leave Word at 0, not a partly built
    // word.
    for (const TErrorRow& row : Rows) {
        const TAssembly assembly = AssembleInstruction(row.Text, row.Address);
        EXPECT_EQ(assembly.Message(), row.Message) << "'" << row.Text << "'";
        EXPECT_FALSE(assembly.Assembled()) << row.Text;
        EXPECT_EQ(assembly.Word, 0U) << row.Text;
    }
}

struct TTargetRow {
    const char* Text;
    std::uint32_t Word;
    const char* Message;
};

// A target names an address as Enter Address reads it: digits are an address, other text a
// name, and "=" makes a name of digits.
TEST(AssemblerTest, TargetsAsAddressesOrNames) {
    // The key "80010010" is a name whose digits would otherwise read as an address, so only "="
    // reaches it. The map's std::less<> lets find take the string_view without a copy, and the
    // lookup is case sensitive, so "Main" is not found.
    const std::map<std::string, std::uint32_t, std::less<>> names = {
        {"main", 0x80010040}, {"80010010", 0x80010100}, {"far", 0x80040000}, {"odd", 0x80010041}};
    // The resolver returns nullopt for unknown names, which the assembler reports as "no such
    // name".
    const TNameResolver resolver = [&](std::string_view name) -> std::optional<std::uint32_t> {
        const auto found = names.find(name);
        if (found == names.end()) return std::nullopt;
        return found->second;
    };
    // "B =80010010" resolves to 0x80010100, so the offset is (0x80010100 - 0x80010004) / 4 = 0x3F,
    // while "B 80010010" is the address itself, offset 3. "J main" packs 0x80010040 >> 2 into the
    // index, giving 0x08004010.
    static constexpr TTargetRow Rows[] = {
        {"J main", 0x08004010, ""},
        {"BEQ a0, a1, main", 0x1085000F, ""},
        {"BEQ a0, a1,  main  ", 0x1085000F, ""},
        {"B 80010010", 0x10000003, ""},
        {"B =80010010", 0x1000003F, ""},
        {"B = 80010010", 0x1000003F, ""},
        {"B far", 0,
         "column 3: target 0x80040000 is out of the branch's reach: 0x7FFF0004 to "
         "0x80030000"},
        {"J odd", 0, "column 3: target 0x80010041 is misaligned: not a multiple of 4"},
        {"J Main", 0, "column 3: no such name 'Main'"},
        {"J =nothing", 0, "column 3: no such name 'nothing'"},
    };
    for (const TTargetRow& row : Rows) {
        const TAssembly assembly = AssembleInstruction(row.Text, Base, resolver);
        EXPECT_EQ(assembly.Message(), row.Message) << row.Text;
        EXPECT_EQ(assembly.Word, row.Word) << row.Text << ": 0x" << std::hex << assembly.Word;
    }

    // The same rule as the address box: every text it reads as an address is that address
    // to the assembler, and every other text the name it reads.
    for (const char* text : {"100", "0x100", "0X0000100", "a0", "=100", "= a0 ", "main", "0x",
                             "100000000", "-4", "0x-4", "g100"}) {
        const TAddressText read = ReadAddressText(text);
        std::string asked;
        // It records the name it was asked for and answers 0x100, so every name target assembles
        // and the test can see what the assembler looked up.
        const TNameResolver recorder = [&](std::string_view name) -> std::optional<std::uint32_t> {
            asked = name;
            return 0x100;
        };
        const TAssembly assembly = AssembleInstruction(std::string("J ") + text, 0, recorder);
        EXPECT_EQ(assembly.Message(), "") << text;
        if (read.Address) {
            // At address 0 the jump's region is 0, so the word is just the opcode and the address
            // shifted right by two; the resolver must not be asked at all.
            EXPECT_EQ(assembly.Word, 0x08000000U | (*read.Address >> 2)) << text;
            EXPECT_EQ(asked, "") << text;
        } else {
            EXPECT_EQ(asked, read.Name) << text;
        }
    }
}

// The decoder and the assembler prove each other over many words of every form: the text of
// every word the decoder knows assembles, to a word with the same text, and to the word
// itself when that is the one encoding of the text with every field the text does not show
// zero. With the simplified mnemonics, the text comes back the same.
TEST(AssemblerTest, EveryDecodedTextAssemblesBackToItsWord) {
    // The helper's words are extended with forms its fields seldom reach.
    std::vector<std::uint32_t> words = testing::CoverageWords(32, 27);
    // The geometry engine's commands, each with and without its flags, and MVMVA with
    // every field.
    for (std::uint32_t code = 0; code < 64; ++code) {
        // Bit 19 is sf and bit 10 is lm, as "RTPS sf" at 0x4A080001 and "NCLIP lm" at 0x4A000406
        // in the form table show.
        for (const std::uint32_t flags : {0U, 1U << 19, 1U << 10, 1U << 19 | 1U << 10})
            words.push_back(0x4A000000U | flags | code);
    }
    // MVMVA's six field bits from bit 13 up, all 64 values.
    for (std::uint32_t fields = 0; fields < 64; ++fields)
        words.push_back(0x4A000012U | fields << 13);
    // And what random fields seldom reach: BCzF and BCzT, RFE, BGEZAL zr (BAL).
    for (std::uint32_t cop = 0; cop < 4; ++cop) {
        for (const std::uint32_t offset : {0x0000U, 0x7FFFU, 0x8000U, 0xFFFFU}) {
            // For each coprocessor, the first word is BCzF and the second, with bit 16 set, BCzT,
            // at both ends of the offset range. This matches BC2F at 0x49000003 and BC0T at
            // 0x4101FFFF in the form table.
            words.push_back(0x41000000U | cop << 26 | offset);
            words.push_back(0x41010000U | cop << 26 | offset);
        }
    }
    words.insert(words.end(), {0x42000010U, 0x04110000U, 0x0411FFFFU});

    for (const unsigned options :
         {unsigned{Plain}, unsigned{Gte}, unsigned{Simple}, unsigned{Simple | Gte}}) {
        TR3000 decoder;
        decoder.Options = DecodingOf(options);
        std::set<std::string> mnemonics, provedByWord;
        // The address starts near the top of the address space and rises 4 per word, so branch
        // targets wrap across 0 as the sweep goes on.
        std::uint32_t address = 0xFFFF0000;
        unsigned failures = 0;
        for (const std::uint32_t word : words) {
            address += 4;
            decoder.InstrAddress = address;
            // The call leaves the decoded text in decoder, which the next line reads; its result
            // says whether the word is the one encoding of that text.
            const bool canonical = testing::IsCanonicalWord(decoder, word);
            const std::string text = decoder.DecodedText;
            // Words the decoder does not know have no text to assemble.
            if (text == "Unknown Opcode") continue;
            const std::string mnemonic = text.substr(0, text.find(' '));
            mnemonics.insert(mnemonic);

            const TAssembly assembly = AssembleInstruction(text, address);
            const std::string again = Decoded(assembly.Word, address, options);
            // The one text without a word of its own: SLL with every field zero is the word
            // 0, which reads as NOOP (NOP).
            const bool noopAlias = text == "SLL zr, zr, 0x00";
            // Every text must come back the same after assembly and a second decode; SLL zr, zr,
            // 0x00 has to give the word 0 instead.
            const bool sameText = noopAlias ? assembly.Word == 0 : again == text;
            // The exact word is required only for canonical words, and not under Simple, where the
            // assembler may pick another encoding of the same text.
            const bool sameWord =
                noopAlias || !canonical || (options & Simple) != 0 || assembly.Word == word;
            if (!assembly.Assembled() || !sameText || !sameWord) {
                ADD_FAILURE() << std::hex << "word 0x" << word << " at 0x" << address << " '"
                              << text << "' options " << options << ": " << assembly.Message()
                              << " 0x" << assembly.Word << " '" << again << "'";
                // At most 20 failures are reported for each option set, so a broken form does not
                // flood the output.
                if (++failures == 20) break;
            }
            // A mnemonic counts as proved when some canonical word of it came back exactly.
            if (canonical && assembly.Word == word) provedByWord.insert(mnemonic);
        }
        // Every mnemonic met was also met in its own word (with the simplified mnemonics the
        // assembler may choose another: OR for MOVE becomes ADDU).
        if ((options & Simple) == 0) {
            EXPECT_EQ(provedByWord, mnemonics) << "options " << options;
        }
        // Every mnemonic was met: the 83 of the R3000 alone; with gte also CTCz, BCzF, BCzT,
        // RFE and the 22 commands; with simple MOVE, LI, B, BAL, BEQZ, BNEZ, NEGU and NOT
        // more, and NOP for NOOP.
        const std::size_t expected =
            ((options & Gte) != 0 ? 118 : 83) + ((options & Simple) != 0 ? 8 : 0);
        // Comparing the count of distinct mnemonics, not a list, catches forms the generated words
        // never reached.
        EXPECT_EQ(mnemonics.size(), expected) << "options " << options;
    }
}

} // namespace
} // namespace kelpo
