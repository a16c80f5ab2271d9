// The gte option: the geometry engine's commands and register names, CTCz, the coprocessor
// condition branches and RFE; and nothing else changes when it is on.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WordSample.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/Gte.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

// The address of every row; the expected branch targets below are computed from it.
constexpr std::uint32_t Base = 0x80010000;

// The defaults let rows without a branch give only the word, text and color.
struct TGteCase {
    std::uint32_t Word;
    const char* Text;
    std::uint32_t Color;
    bool HasTarget = false;
    std::uint32_t Target = 0;
};

// Unlike the decoder tests' ExpectCases, this resets the address to Base for each word and
// compares Target only for rows that expect one.
void ExpectWithGte(const TGteCase* begin, const TGteCase* end) {
    TR3000 decoder;
    decoder.Options.Gte = true;
    for (const TGteCase* row = begin; row != end; ++row) {
        decoder.InstrAddress = Base;
        decoder.InstrWord = row->Word;
        decoder.Decode();
        SCOPED_TRACE(::testing::Message() << std::hex << std::uppercase << "word 0x" << row->Word);
        EXPECT_EQ(decoder.DecodedText, row->Text);
        EXPECT_EQ(decoder.TextColor, row->Color);
        EXPECT_EQ(decoder.HasTarget, row->HasTarget);
        if (row->HasTarget) {
            EXPECT_EQ(decoder.Target, row->Target);
        }
    }
}

template <std::size_t N> void ExpectWithGte(const TGteCase (&rows)[N]) {
    ExpectWithGte(rows, rows + N);
}

// Bits 0-5 pick the command, bit 19 adds sf and bit 10 adds lm: 0x4AE80413 has 0x13 with bits 19
// and 10 set, which gives NCDS sf lm. For MVMVA, bits 17-18, 15-16 and 13-14 choose the matrix,
// the vector and the translation: 0x4A486012 has 3 in bits 13-14, hence NONE.
TEST(GteTest, EveryCommandByItsCanonicalWords) {
    constexpr std::uint32_t Navy = TR3000::Navy;
    static constexpr TGteCase Rows[] = {
        {0x4A180001, "RTPS sf", Navy},
        {0x4A280030, "RTPT sf", Navy},
        {0x4B400006, "NCLIP", Navy},
        {0x4B70000C, "OP", Navy},
        {0x4B78000C, "OP sf", Navy},
        {0x4A780010, "DPCS sf", Navy},
        {0x4A980011, "INTPL sf", Navy},
        {0x4A400012, "MVMVA RT, V0, TR", Navy},
        {0x4A486012, "MVMVA sf RT, V0, NONE", Navy},
        {0x4AE80413, "NCDS sf lm", Navy},
        {0x4B280414, "CDP sf lm", Navy},
        {0x4AF80416, "NCDT sf lm", Navy},
        {0x4B08041B, "NCCS sf lm", Navy},
        {0x4B38041C, "CC sf lm", Navy},
        {0x4AC8041E, "NCS sf lm", Navy},
        {0x4AD80420, "NCT sf lm", Navy},
        {0x4AA00428, "SQR lm", Navy},
        {0x4AA80428, "SQR sf lm", Navy},
        {0x4A680029, "DPCL sf", Navy},
        {0x4AF8002A, "DPCT sf", Navy},
        {0x4B58002D, "AVSZ3 sf", Navy},
        {0x4B68002E, "AVSZ4 sf", Navy},
        {0x4B90003D, "GPF", Navy},
        {0x4B98003D, "GPF sf", Navy},
        {0x4BA0003E, "GPL", Navy},
        {0x4BA8003E, "GPL sf", Navy},
        {0x4B18043F, "NCCT sf lm", Navy},
    };
    ExpectWithGte(Rows);
}

// Bits 20-24 outside MVMVA's fields and sf play no part: 0x4A5E6012 sets bit 20, yet only bits
// 17-18 = 3 matter, giving M3. RFE needs COP0 with exactly 0x10 in bits 0-24, so 0x42100010, which
// also has bit 20 set, keeps the generic COP0 form.
TEST(GteTest, OnlyBitsZeroToFiveChooseTheCommand) {
    constexpr std::uint32_t Navy = TR3000::Navy;
    static constexpr TGteCase Rows[] = {
        // NCLIP as the SDK's macro writes it, and with every one of bits 20-24 set.
        {0x4A140006, "NCLIP", Navy},
        {0x4BF00006, "NCLIP", Navy},
        // lm alone, and MVMVA's fields at their other values.
        {0x4A000401, "RTPS lm", Navy},
        {0x4A4B8412, "MVMVA sf lm LLM, IR, TR", Navy},
        {0x4A5E6012, "MVMVA sf M3, V0, NONE", Navy},
        {0x4A452012, "MVMVA LCM, V2, BK", Navy},
        {0x4A40C012, "MVMVA RT, V1, FC", Navy},
        // Codes the engine does not define keep the number.
        {0x4A000000, "COP2 0x0000000", Navy},
        {0x4A18003C, "COP2 0x018003C", Navy},
        {0x4BF80007, "COP2 0x1F80007", Navy},
        // Only coprocessor 2 is the engine, and only RFE among COP0's operations.
        {0x4E180001, "COP3 0x0180001", Navy},
        {0x46180001, "COP1 0x0180001", Navy},
        {0x42000010, "RFE", Navy},
        {0x42000001, "COP0 0x0000001", Navy},
        {0x42000011, "COP0 0x0000011", Navy},
        {0x42100010, "COP0 0x0100010", Navy},
    };
    ExpectWithGte(Rows);
}

// With the option, moves and loads or stores of coprocessor 2 name their register from gte's
// tables and turn Blue. LWC2 0xC8890004 has rt = 9, shown as ir1; CTC2 0x48C8F800 keeps t0 for rt
// and shows flag for rd = 31.
TEST(GteTest, EveryRegisterKind) {
    constexpr std::uint32_t Blue = TR3000::Blue;
    static constexpr TGteCase Rows[] = {
        {0x48023000, "MFC2 v0, rgb", Blue},
        {0x4882F800, "MTC2 v0, lzcr", Blue},
        {0x48424000, "CFC2 v0, l11l12", Blue},
        {0x48C8F800, "CTC2 t0, flag", Blue},
        {0xC8890004, "LWC2 ir1, 0x0004(a0)", Blue},
        {0xEBA1FFFC, "SWC2 vz0, -0004(sp)", Blue},
        // Other coprocessors keep the CPU register names.
        {0x40026000, "MFC0 v0, t4", Blue},
        {0x40C26000, "CTC0 v0, t4", Blue},
        {0x4CC26000, "CTC3 v0, t4", Blue},
        {0xC4890004, "LWC1 t1, 0x0004(a0)", Blue},
    };
    ExpectWithGte(Rows);

    // Steps rd, bits 11-15, through all 32 values, checking the data names through MFC2 and the
    // control names through CFC2.
    TR3000 decoder;
    decoder.Options.Gte = true;
    for (std::uint32_t number = 0; number < 32; ++number) {
        decoder.InstrWord = 0x48020000 | (number << 11); // MFC2 v0
        decoder.Decode();
        EXPECT_EQ(decoder.DecodedText, "MFC2 v0, " + std::string(gte::DataRegisterName(number)));
        decoder.InstrWord = 0x48420000 | (number << 11); // CFC2 v0
        decoder.Decode();
        EXPECT_EQ(decoder.DecodedText, "CFC2 v0, " + std::string(gte::ControlRegisterName(number)));
    }
    // Fixed spellings: the loop compares against the same tables the decoder uses, so only these
    // checks would catch a shifted or misspelled table.
    EXPECT_EQ(gte::DataRegisterName(0), "vxy0");
    EXPECT_EQ(gte::DataRegisterName(15), "sxyp");
    EXPECT_EQ(gte::DataRegisterName(31), "lzcr");
    EXPECT_EQ(gte::ControlRegisterName(0), "r11r12");
    EXPECT_EQ(gte::ControlRegisterName(26), "h");
    EXPECT_EQ(gte::ControlRegisterName(31), "flag");
}

// With the option, rs = 8 on opcodes 16-19 is BCzF or BCzT, chosen by bit 16, and gets a normal
// branch target. 0x49000002 at Base gives 0x80010004 + 2*4 = 0x8001000C, and 0x41008000 has offset
// 0x8000, giving 0x80010004 - 0x20000 = 0x7FFF0004.
TEST(GteTest, ConditionBranchesAreBranches) {
    constexpr std::uint32_t Red = TR3000::Red;
    constexpr std::uint32_t White = TR3000::White;
    static constexpr TGteCase Rows[] = {
        {0x49000002, "BC2F 0x8001000C", Red, true, 0x8001000C},
        {0x4901FFFF, "BC2T 0x80010000", Red, true, 0x80010000},
        {0x41008000, "BC0F 0x7FFF0004", Red, true, 0x7FFF0004},
        {0x4D010001, "BC3T 0x80010008", Red, true, 0x80010008},
        // Bits 17-20 must be clear.
        {0x49020000, "Unknown Opcode", White},
        {0x49100000, "Unknown Opcode", White},
        {0x491F0000, "Unknown Opcode", White},
        // Other forms of bits 21-25 stay unknown, with or without the option.
        {0x49200000, "Unknown Opcode", White},
        {0x48E00000, "Unknown Opcode", White},
    };
    ExpectWithGte(Rows);

    // The target is computed like any branch's and recorded where the text shows it.
    TR3000 decoder;
    decoder.Options.Gte = true;
    // At 0xFFFFFFFC the delay slot wraps to 0, so offset 0 targets 0x00000000. TargetStart 5 and
    // TargetLength 10 cover the text after "BC2F ", and the target is also the only operand.
    decoder.InstrAddress = 0xFFFFFFFC;
    decoder.InstrWord = 0x49000000;
    decoder.Decode();
    EXPECT_EQ(decoder.DecodedText, "BC2F 0x00000000");
    EXPECT_EQ(decoder.TargetStart, 5U);
    EXPECT_EQ(decoder.TargetLength, 10U);
    ASSERT_EQ(decoder.OperandCount, 1U);
    EXPECT_EQ(decoder.Operands[0].Kind, TOperandKind::Target);
    EXPECT_EQ(decoder.Operands[0].Value, 0U);
}

// Decodes each word with and without the option and allows a difference only on words the
// predicate names. Requiring more than 100 differences stops the test from passing when the option
// does nothing.
TEST(GteTest, TheOptionChangesOnlyTheWordsItIsAbout) {
    // Names CTCz and BCzF/BCzT on coprocessors 0-3, every opcode-18 word, RFE in its exact form,
    // and LWC2/SWC2.
    auto concerned = [](std::uint32_t word) {
        const std::uint32_t opcode = word >> 26;
        const std::uint32_t rs = (word >> 21) & 0x1F;
        if (opcode >= 16 && opcode <= 19) {
            if (rs == 6 || rs == 8) return true;                      // CTCz, BCzF/BCzT
            if (opcode == 18) return true;                            // GTE moves and commands
            return opcode == 16 && (word & 0x03FFFFFF) == 0x02000010; // RFE
        }
        return opcode == 50 || opcode == 58; // LWC2, SWC2
    };
    TR3000 plain, psx;
    psx.Options.Gte = true;
    unsigned changed = 0;
    std::uint32_t address = 0x80010000;
    for (const std::uint32_t word : testing::CoverageWords(16, 29)) {
        // The address moves before each word, so the first word is decoded at 0x80010004.
        address += 4;
        for (TR3000* decoder : {&plain, &psx}) {
            decoder->InstrAddress = address;
            decoder->InstrWord = word;
            decoder->Decode();
        }
        // Only the presence of a target is compared, not its value.
        const bool same = plain.DecodedText == psx.DecodedText &&
                          plain.TextColor == psx.TextColor && plain.HasTarget == psx.HasTarget;
        if (!same) ++changed;
        EXPECT_TRUE(same || concerned(word))
            << std::hex << "word 0x" << word << ": '" << plain.DecodedText << "' became '"
            << psx.DecodedText << "'";
    }
    EXPECT_GT(changed, 100U);
}

// A list holds comma-separated names whose case must match. psx sets gte, bios, pairs and names
// but not simple, and a repeated name is accepted.
TEST(GteTest, OptionNames) {
    struct TRow {
        const char* List;
        bool Accepted;
        TDecodingOptions Expected;
        const char* BadName;
    };
    static const TRow Rows[] = {
        {"gte", true, {.Gte = true}, ""},
        {"bios,pairs", true, {.Bios = true, .Pairs = true}, ""},
        {"names,gte,names", true, {.Gte = true, .Names = true}, ""},
        {"psx", true, {.Gte = true, .Bios = true, .Pairs = true, .Names = true}, ""},
        {"gte,bios,pairs,names",
         true,
         {.Gte = true, .Bios = true, .Pairs = true, .Names = true},
         ""},
        // The simplified mnemonics are asked for by name; psx leaves them off.
        {"simple", true, {.Simple = true}, ""},
        {"psx,simple",
         true,
         {.Gte = true, .Bios = true, .Pairs = true, .Names = true, .Simple = true},
         ""},
        {"gte,GTE", false, {}, "GTE"},
        {"gte,", false, {}, ""},
        {"", false, {}, ""},
        {"pair", false, {}, "pair"},
        {"gte bios", false, {}, "gte bios"},
    };
    for (const TRow& row : Rows) {
        TDecodingOptions options;
        // Set to a nonempty value so that the rows expecting an empty badName show it really was
        // written; it is checked only when a list is rejected.
        std::string badName = "unchanged";
        // A rejected list leaves the options as they were, even when a valid name comes before the
        // bad one. badName gets the bad entry: an empty entry gives an empty badName, and "gte
        // bios" is reported whole because only commas separate names.
        EXPECT_EQ(AddDecodingOptions(row.List, options, badName), row.Accepted) << row.List;
        EXPECT_EQ(options, row.Expected) << row.List;
        if (!row.Accepted) {
            EXPECT_EQ(badName, row.BadName) << row.List;
        }
    }
    // Options add up over several lists.
    TDecodingOptions options{.Names = true};
    std::string badName;
    EXPECT_TRUE(AddDecodingOptions("gte", options, badName));
    EXPECT_EQ(options, (TDecodingOptions{.Gte = true, .Names = true}));
    EXPECT_FALSE(AddDecodingOptions("bios,nope", options, badName));
    EXPECT_EQ(options, (TDecodingOptions{.Gte = true, .Names = true}));
}

} // namespace
} // namespace kelpo
