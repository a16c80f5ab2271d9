#pragma once
// What a word does to the CPU's registers and to the flow of control, without its text:
// what the annotations need to know of the words around a line. Reads every word as the
// R3000 runs it, whatever the decoding options show. Worked out by table look-ups only, as
// it runs for every word an annotated listing reads.

#include <array>
#include <cstdint>

#include "r3000/decoder/InstructionWord.h"

namespace kelpo {

struct TWordEffects {
    // The R3000 defines the word; an undefined one is most likely data among the code.
    bool Known = false;
    // The CPU register the word writes; 0 when it writes none (zr never changes).
    std::uint8_t Written = 0;
    // A branch or jump: the word after it, its delay slot, is the last one it keeps to.
    bool Branches = false;

    bool operator==(const TWordEffects&) const = default;
};

namespace word_effects {

// Which field names the register a word writes.
enum class TWrites : std::uint8_t { Nothing, Rt, Rd, Ra };

struct TRow {
    unsigned Code;
    TWrites Writes;
    bool Branches;
};

// What a table holds per code: whether it is known, whether it branches, and where the
// written register comes from: bits Shift to Shift + 4 of the word, or Fixed.
struct TEntry {
    bool Known = false;
    bool Branches = false;
    std::uint8_t Shift = 0;
    std::uint8_t Fixed = 0;
};

template <std::size_t Size, std::size_t RowCount>
constexpr std::array<TEntry, Size> ByCode(const TRow (&rows)[RowCount]) {
    std::array<TEntry, Size> entries{};
    for (const TRow& row : rows) {
        TEntry& entry = entries.at(row.Code);
        entry.Known = true;
        entry.Branches = row.Branches;
        entry.Shift = row.Writes == TWrites::Rt ? 16 : row.Writes == TWrites::Rd ? 11 : 0;
        entry.Fixed = row.Writes == TWrites::Ra ? 31 : 0;
    }
    return entries;
}

using enum TWrites;

// By primary opcode. 0, 1 and 16 to 19 look further into the word.
inline constexpr TRow PrimaryRows[] = {
    {2, Nothing, true},   {3, Ra, true},        {4, Nothing, true},   {5, Nothing, true},
    {6, Nothing, true},   {7, Nothing, true},   {8, Rt, false},       {9, Rt, false},
    {10, Rt, false},      {11, Rt, false},      {12, Rt, false},      {13, Rt, false},
    {14, Rt, false},      {15, Rt, false},      {32, Rt, false},      {33, Rt, false},
    {34, Rt, false},      {35, Rt, false},      {36, Rt, false},      {37, Rt, false},
    {38, Rt, false},      {40, Nothing, false}, {41, Nothing, false}, {42, Nothing, false},
    {43, Nothing, false}, {46, Nothing, false}, {48, Nothing, false}, {49, Nothing, false},
    {50, Nothing, false}, {51, Nothing, false}, {56, Nothing, false}, {57, Nothing, false},
    {58, Nothing, false}, {59, Nothing, false},
};

// By SPECIAL function code.
inline constexpr TRow SpecialRows[] = {
    {0x00, Rd, false},      {0x02, Rd, false},      {0x03, Rd, false},      {0x04, Rd, false},
    {0x06, Rd, false},      {0x07, Rd, false},      {0x08, Nothing, true},  {0x09, Rd, true},
    {0x0C, Nothing, false}, {0x0D, Nothing, false}, {0x10, Rd, false},      {0x11, Nothing, false},
    {0x12, Rd, false},      {0x13, Nothing, false}, {0x18, Nothing, false}, {0x19, Nothing, false},
    {0x1A, Nothing, false}, {0x1B, Nothing, false}, {0x20, Rd, false},      {0x21, Rd, false},
    {0x22, Rd, false},      {0x23, Rd, false},      {0x24, Rd, false},      {0x25, Rd, false},
    {0x26, Rd, false},      {0x27, Rd, false},      {0x2A, Rd, false},      {0x2B, Rd, false},
};

// By the REGIMM condition: the branches, two of them linking.
inline constexpr TRow RegImmRows[] = {
    {0, Nothing, true},
    {1, Nothing, true},
    {16, Ra, true},
    {17, Ra, true},
};

// The coprocessor operations by bits 21-25: MFCz, CFCz, MTCz, CTCz, the condition branches
// (with bits 16-20 0 or 1; for others see below), and with bit 25 set the coprocessor's
// own commands.
inline constexpr TRow CopRows[] = {
    {0, Rt, false},       {2, Rt, false},       {4, Nothing, false},  {6, Nothing, false},
    {8, Nothing, true},   {16, Nothing, false}, {17, Nothing, false}, {18, Nothing, false},
    {19, Nothing, false}, {20, Nothing, false}, {21, Nothing, false}, {22, Nothing, false},
    {23, Nothing, false}, {24, Nothing, false}, {25, Nothing, false}, {26, Nothing, false},
    {27, Nothing, false}, {28, Nothing, false}, {29, Nothing, false}, {30, Nothing, false},
    {31, Nothing, false},
};

inline constexpr auto Primary = ByCode<64>(PrimaryRows);
inline constexpr auto Special = ByCode<64>(SpecialRows);
inline constexpr auto RegImm = ByCode<32>(RegImmRows);
inline constexpr auto Cop = ByCode<32>(CopRows);

} // namespace word_effects

inline TWordEffects WordEffects(std::uint32_t bits) {
    using namespace word_effects;
    const TInstructionWord word{bits};
    const unsigned opcode = word.Opcode();
    TEntry entry = Primary[opcode];
    if (opcode == 0) entry = Special[word.Funct()];
    if (opcode == 1) entry = RegImm[word.Rt()];
    if (opcode >= 16 && opcode <= 19) {
        entry = Cop[word.Rs()];
        // The condition branches leave bits 17-20 clear.
        if (word.Rs() == 8 && word.Rt() > 1) entry = {};
    }
    const auto written = entry.Shift != 0 ? (bits >> entry.Shift) & 31 : entry.Fixed;
    return {entry.Known, static_cast<std::uint8_t>(written), entry.Branches};
}

} // namespace kelpo
