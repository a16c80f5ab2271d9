// The plain rules of the windows over a running target: the register rows and their change
// marks, the marks of a disassembly line, and the Connect dialog's fields.

#include <gtest/gtest.h>

#include "windows/live/model/ConnectFields.h"
#include "windows/live/model/LiveDebug.h"

namespace kelpo::live {
namespace {

TGdbRegisters Registers(std::size_t count, std::uint32_t seed) {
    TGdbRegisters registers;
    for (std::size_t i = 0; i < count; ++i)
        registers.Values.emplace_back(static_cast<std::uint32_t>(seed + i));
    return registers;
}

TEST(RegisterFile, RowsInTheStubsOrderWithTheChangesOfTheLastStopMarked) {
    TRegisterFile file;
    EXPECT_TRUE(file.Rows().empty());
    TGdbRegisters first = Registers(40, 0x100);
    first.Values[3].reset(); // "xxxxxxxx": the stub has no value
    ASSERT_TRUE(file.Take(first));
    const std::vector<TRegisterRow> rows = file.Rows();
    ASSERT_EQ(rows.size(), 40u);
    const struct {
        std::size_t Index;
        const char* Name;
        const char* Value;
    } expected[] = {
        {0, "zero", "00000100"}, {3, "v1", "xxxxxxxx"},  {29, "sp", "0000011D"},
        {31, "ra", "0000011F"},  {32, "sr", "00000120"}, {33, "lo", "00000121"},
        {34, "hi", "00000122"},  {35, "bad", "00000123"}, {36, "cause", "00000124"},
        {37, "pc", "00000125"},  {38, "r38", "00000126"}, {39, "r39", "00000127"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(rows[e.Index].Name, e.Name) << e.Index;
        EXPECT_EQ(rows[e.Index].Value, e.Value) << e.Index;
        // Nothing to compare with before the second state.
        EXPECT_FALSE(rows[e.Index].Changed) << e.Index;
    }

    // A step: the PC and one register change, one gains a value.
    TGdbRegisters second = first;
    second.Values[MipsPcRegister] = 0x80000104;
    second.Values[2] = 7;
    second.Values[3] = 9;
    ASSERT_TRUE(file.Take(second));
    // The refresh after the stop reads the same again: the marks stay.
    EXPECT_FALSE(file.Take(second));
    for (std::size_t i = 0; i < file.Count(); ++i) {
        const bool changed = i == MipsPcRegister || i == 2 || i == 3;
        EXPECT_EQ(file.Rows()[i].Changed, changed) << i;
    }
    EXPECT_EQ(file.Pc(), 0x80000104u);

    // A stub that sends fewer registers: those gone count as changed, none is read past.
    ASSERT_TRUE(file.Take(Registers(4, 0x100)));
    EXPECT_EQ(file.Count(), 4u);
    EXPECT_FALSE(file.Pc().has_value());
    EXPECT_TRUE(file.Changed(2));
    EXPECT_FALSE(file.Changed(0));
    EXPECT_TRUE(file.Changed(MipsPcRegister)); // was there, is not now
}

TEST(LineMarks, ThePcAndBreakpointsOnLinesOfEveryAlignment) {
    const std::set<std::uint32_t> breakpoints{0x80000010, 0xFFFFFFFC};
    const struct {
        std::uint32_t Line;
        std::optional<std::uint32_t> Pc;
        bool MarksPc, MarksBreakpoint;
    } cases[] = {
        {0x80000010, 0x80000010, true, true},
        {0x8000000C, 0x80000010, false, false},
        {0x8000000D, 0x80000010, true, true}, // offset 1: its bytes reach into the next word
        {0x80000013, 0x80000010, false, true},
        {0x80000014, std::nullopt, false, false},
        {0xFFFFFFFC, 0xFFFFFFFF, true, true}, // the top of the address space
        {0xFFFFFFFE, 0x00000001, true, true}, // a line across the wrap
        {0x00000000, 0xFFFFFFFC, false, false},
    };
    for (const auto& c : cases) {
        const TLineMark mark = LineMarkAt(c.Line, c.Pc, breakpoints);
        EXPECT_EQ(mark.Pc, c.MarksPc) << std::hex << c.Line;
        EXPECT_EQ(mark.Breakpoint, c.MarksBreakpoint) << std::hex << c.Line;
    }
    EXPECT_EQ(BreakpointPlace(0x80000013), 0x80000010u);
    EXPECT_EQ(BreakpointPlace(0x80000010), 0x80000010u);
}

TEST(ConnectFields, UsableAndRefusedFields) {
    const struct {
        const char *Host, *Port, *Start, *Size;
        const char* Problem; // a part of it; nullptr: usable
        std::uint16_t ExpectedPort;
        std::uint32_t First, Count;
    } cases[] = {
        {"127.0.0.1", "2345", "80000000", "200000 (2 MiB)", nullptr, 2345, 0x80000000, 0x200000},
        {" emu.local ", " 3333 ", "0x1F800000", "0x400", nullptr, 3333, 0x1F800000, 0x400},
        {"::1", "65535", "0", "800000 (8 MiB)", nullptr, 65535, 0, 0x800000},
        {"", "2345", "80000000", "200000", "host", 0, 0, 0},
        {"a b", "2345", "80000000", "200000", "host", 0, 0, 0},
        {"h", "0", "80000000", "200000", "port", 0, 0, 0},
        {"h", "65536", "80000000", "200000", "port", 0, 0, 0},
        {"h", "23a5", "80000000", "200000", "port", 0, 0, 0},
        {"h", "", "80000000", "200000", "port", 0, 0, 0},
        {"h", "2345", "", "200000", "start", 0, 0, 0},
        {"h", "2345", "800000000", "200000", "start", 0, 0, 0},
        {"h", "2345", "80000000", "800001", "size", 0, 0, 0},
        {"h", "2345", "80000000", "0", "size", 0, 0, 0},
        {"h", "2345", "80000000", "2 MiB", "size", 0, 0, 0}, // not two bytes
        {"h", "2345", "80000000", "200000 (2 MiB", "size", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Host) + "|" + c.Port + "|" + c.Start + "|" + c.Size);
        std::string problem;
        const std::optional<TConnectChoice> choice =
            ReadConnectFields(c.Host, c.Port, c.Start, c.Size, problem);
        if (c.Problem) {
            EXPECT_FALSE(choice);
            EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
            continue;
        }
        ASSERT_TRUE(choice) << problem;
        EXPECT_EQ(choice->Endpoint.Port, c.ExpectedPort);
        EXPECT_EQ(choice->First, c.First);
        EXPECT_EQ(choice->Size, c.Count);
    }
}

} // namespace
} // namespace kelpo::live
