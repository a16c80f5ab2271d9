// What replies mean: stop replies, the MIPS register file, memory digits, errors, features
// and console output, with the forms each reader refuses; and the requests as spelled.

#include <gtest/gtest.h>

#include <array>

#include "formats/live/GdbReplies.h"

namespace kelpo {
namespace {

// Each row is a reply and what ParseGdbStop must make of it. S and T give a signal with a
// two-digit hex code, so "T0a" gives 10. Only T carries a thread, taken from its "thread:" field
// up to the semicolon. W is an exit and X a kill, and Ended() holds for those two kinds alone.
TEST(GdbReplies, StopRepliesOfEveryKind) {
    struct Case {
        const char* Data;
        TGdbStop::TKind Kind;
        std::uint8_t Code;
        const char* Thread;
    };
    const Case cases[] = {
        {"S05", TGdbStop::TKind::Signal, 5, ""},
        {"T05thread:p01.bd2;", TGdbStop::TKind::Signal, 5, "p01.bd2"},
        {"T02thread:01;25:00010080;swbreak:;", TGdbStop::TKind::Signal, 2, "01"},
        {"T0a", TGdbStop::TKind::Signal, 10, ""},
        {"W00", TGdbStop::TKind::Exited, 0, ""},
        {"W01;process:2a", TGdbStop::TKind::Exited, 1, ""},
        {"X09", TGdbStop::TKind::Killed, 9, ""},
    };
    for (const Case& c : cases) {
        TGdbStop stop;
        EXPECT_EQ(ParseGdbStop(c.Data, stop), "") << c.Data;
        EXPECT_EQ(stop.Kind, c.Kind) << c.Data;
        EXPECT_EQ(stop.Code, c.Code) << c.Data;
        EXPECT_EQ(stop.Thread, c.Thread) << c.Data;
        EXPECT_EQ(stop.Ended(), c.Kind != TGdbStop::TKind::Signal) << c.Data;
    }
    // Each must come back with a non-empty problem: no stop letter, a one-digit or non-hex code,
    // text after the code, or a T field that is not a named name:value pair.
    const char* refused[] = {"",     "OK",        "E01",    "S5",      "Szz",
                             "S05x", "T05thread", "T05:1;", "W00junk", "0000"};
    for (const char* data : refused) {
        TGdbStop stop;
        EXPECT_NE(ParseGdbStop(data, stop), "") << data;
    }
}

TEST(GdbReplies, RegistersInTheStandardMipsOrder) {
    // 38 registers, each its index in the low byte, sent little-endian; PC then 0x80010000.
    std::string data;
    // Each word is written low byte first, so register 37's 0x80010000 goes out as "00000180" and
    // register 29 as "1d000000".
    for (int i = 0; i < 38; ++i) {
        const std::uint32_t value = i == 37 ? 0x80010000u : static_cast<std::uint32_t>(i);
        char word[9];
        std::snprintf(word, sizeof word, "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF,
                      (value >> 16) & 0xFF, value >> 24);
        data += word;
    }
    TGdbRegisters registers;
    ASSERT_EQ(ParseGdbRegisters(data, registers), "");
    ASSERT_EQ(registers.Values.size(), 38u);
    EXPECT_EQ(registers.Value(29), 29u);
    EXPECT_EQ(registers.Pc(), 0x80010000u);
    // An index past the last register sent gives nullopt, not a failure.
    EXPECT_EQ(registers.Value(38), std::nullopt);
    EXPECT_EQ(MipsRegisterName(0), "zero");
    EXPECT_EQ(MipsRegisterName(29), "sp");
    EXPECT_EQ(MipsRegisterName(MipsStatusRegister), "sr");
    EXPECT_EQ(MipsRegisterName(MipsPcRegister), "pc");
    // Index 38 is past the standard set, so it has no name and gives "".
    EXPECT_EQ(MipsRegisterName(38), "");

    // Fewer than the standard set, unavailable ones, and more than it: as many as sent.
    ASSERT_EQ(ParseGdbRegisters("01000000xxxxxxxx", registers), "");
    ASSERT_EQ(registers.Values.size(), 2u);
    EXPECT_EQ(registers.Value(0), 1u);
    EXPECT_EQ(registers.Value(1), std::nullopt);
    EXPECT_EQ(registers.Pc(), std::nullopt);
    // 72 words of all-f digits give 72 registers: nothing caps the count at the standard 38.
    ASSERT_EQ(ParseGdbRegisters(std::string(72 * 8, 'f'), registers), "");
    EXPECT_EQ(registers.Values.size(), 72u);

    // Each pair is a reply and a phrase its problem must contain. Seven digits are not a whole
    // number of eight-digit words, and a word mixing digits with x is refused as a whole.
    const std::pair<const char*, const char*> refused[] = {
        {"", "no registers"},
        {"0100000", "not a whole number"},
        {"01000000zz000000", "register 1 is 'zz000000'"},
        {"0100xxxx", "register 0"},
    };
    for (const auto& [bad, problem] : refused) {
        EXPECT_NE(ParseGdbRegisters(bad, registers).find(problem), std::string::npos) << bad;
        // A refused reply empties Values, even though the previous call had filled them.
        EXPECT_TRUE(registers.Values.empty()) << bad;
    }
}

TEST(GdbReplies, MemoryDigitsMustBeExactlyTheBytesAskedFor) {
    // Three bytes asked for means exactly six digits, of either case.
    std::array<std::uint8_t, 3> bytes{};
    EXPECT_EQ(ParseGdbHexBytes("00fFa5", bytes), "");
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0x00, 0xFF, 0xA5}));
    EXPECT_NE(ParseGdbHexBytes("00ff", bytes).find("4 digits where 6"), std::string::npos);
    EXPECT_NE(ParseGdbHexBytes("00ffa5a5", bytes).find("8 digits where 6"), std::string::npos);
    // The problem names the bad pair and its digit offset counted from zero, so 'g5' starts at
    // digit 4.
    EXPECT_NE(ParseGdbHexBytes("00ffg5", bytes).find("'g5' at digit 4"), std::string::npos);
}

TEST(GdbReplies, ErrorsFeaturesAndConsoleOutput) {
    // An error is E with exactly two hex digits, or "E." with text. One or three digits, or a
    // lowercase e, are not errors.
    EXPECT_TRUE(IsGdbError("E01"));
    EXPECT_TRUE(IsGdbError("E.no such memory"));
    EXPECT_FALSE(IsGdbError("E0"));
    EXPECT_FALSE(IsGdbError("E012"));
    EXPECT_FALSE(IsGdbError("e01"));

    // The PacketSize value is hex, so "1000" is 0x1000. A "+" on QStartNoAckMode sets NoAck, and
    // the other feature is ignored.
    TGdbFeatures features = ParseGdbFeatures("PacketSize=1000;qXfer:auxv:read+;QStartNoAckMode+");
    EXPECT_EQ(features.PacketSize, 0x1000u);
    EXPECT_TRUE(features.NoAck);
    features = ParseGdbFeatures("");
    EXPECT_EQ(features.PacketSize, GdbDefaultPacketSize);
    EXPECT_FALSE(features.NoAck);
    // Values that cannot be read leave the default.
    EXPECT_EQ(ParseGdbFeatures("PacketSize=zz").PacketSize, GdbDefaultPacketSize);
    EXPECT_EQ(ParseGdbFeatures("PacketSize=0").PacketSize, GdbDefaultPacketSize);
    // Seventeen hex digits overflow, so this too leaves the default.
    EXPECT_EQ(ParseGdbFeatures("PacketSize=11112222333344445").PacketSize, GdbDefaultPacketSize);
    EXPECT_FALSE(ParseGdbFeatures("QStartNoAckMode-").NoAck);

    // After the O come hex pairs: 48, 69 and 0a spell "Hi\n". "OK" is not console text though it
    // starts with O. An odd digit or a non-hex digit gives nullopt.
    EXPECT_EQ(GdbConsoleText("O48690a"), "Hi\n");
    EXPECT_EQ(GdbConsoleText("OK"), std::nullopt);
    EXPECT_EQ(GdbConsoleText("O4"), std::nullopt);
    EXPECT_EQ(GdbConsoleText("O4g"), std::nullopt);
}

TEST(GdbReplies, RequestsAndPieceSizes) {
    // Address and length are written in lowercase hex without leading zeros.
    EXPECT_EQ(GdbReadMemoryRequest(0x80000000, 0x4000), "m80000000,4000");
    EXPECT_EQ(GdbReadMemoryRequest(0, 1), "m0,1");
    const std::array<std::uint8_t, 4> nop{0, 0, 0, 0};
    EXPECT_EQ(GdbWriteMemoryRequest(0x8001fffc, nop), "M8001fffc,4:00000000");
    // Z0 sets and z0 clears a breakpoint of kind 4.
    EXPECT_EQ(GdbBreakpointRequest(true, 0x80010000), "Z0,80010000,4");
    EXPECT_EQ(GdbBreakpointRequest(false, 0x4006d0), "z0,4006d0,4");

    // A piece and its request fit the packet size, in whole sixteens, within the reader's limit.
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{64}, std::size_t{399}, std::size_t{0x1000},
          std::size_t{0x4000}, std::size_t{1} << 40}) {
        const std::uint32_t chunk = GdbChunkSize(size);
        EXPECT_GE(chunk, 16u) << size;
        EXPECT_EQ(chunk % 16, 0u) << size;
        EXPECT_LE(chunk, GdbMaxChunk) << size;
        if (size >= 64) {
            const std::vector<std::uint8_t> piece(chunk);
            // The 4 is the packet framing: '$' before the body, then '#' and two checksum digits.
            EXPECT_LE(GdbWriteMemoryRequest(0xFFFFFFF0, piece).size() + 4, size) << size;
        }
    }
    // 2032 bytes make 4064 digits. With the 14-character header "Mfffffff0,7f0:" and 4 framing
    // bytes, that is 4082, within 4096. The next multiple of sixteen, 2048, would need 4096 digits
    // alone.
    EXPECT_EQ(GdbChunkSize(0x1000), 2032u);
}

} // namespace
} // namespace kelpo
