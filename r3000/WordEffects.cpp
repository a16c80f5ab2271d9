/*
 * Classifies a word by the CPU register it writes and whether it branches, using tables built at
 * compile time. The tables come from rows keyed by primary opcode, SPECIAL function code, REGIMM
 * rt and coprocessor rs. WordEffects starts from the primary table and replaces the entry for
 * opcodes 0, 1 and 16 to 19 by looking further into the word. It then turns the entry's field
 * choice into a register number, reading only the word itself.
 */
#include "r3000/WordEffects.h"

#include <array>

#include "r3000/InstructionWord.h"

namespace kelpo {

namespace {

// Which field names the register a word writes.
enum class TWrites : std::uint8_t { Nothing, Rt, Rd, Ra };

// Code is the index the row fills in its table.
struct TEffectRow {
    unsigned Code;
    TWrites Writes;
    bool Branches;
};

using enum TWrites;

// By primary opcode. 0, 1 and 16 to 19 look further into the word.
constexpr TEffectRow PrimaryRows[] = {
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
constexpr TEffectRow SpecialRows[] = {
    {0x00, Rd, false},      {0x02, Rd, false},      {0x03, Rd, false},      {0x04, Rd, false},
    {0x06, Rd, false},      {0x07, Rd, false},      {0x08, Nothing, true},  {0x09, Rd, true},
    {0x0C, Nothing, false}, {0x0D, Nothing, false}, {0x10, Rd, false},      {0x11, Nothing, false},
    {0x12, Rd, false},      {0x13, Nothing, false}, {0x18, Nothing, false}, {0x19, Nothing, false},
    {0x1A, Nothing, false}, {0x1B, Nothing, false}, {0x20, Rd, false},      {0x21, Rd, false},
    {0x22, Rd, false},      {0x23, Rd, false},      {0x24, Rd, false},      {0x25, Rd, false},
    {0x26, Rd, false},      {0x27, Rd, false},      {0x2A, Rd, false},      {0x2B, Rd, false},
};

// By the REGIMM condition: the branches, two of them linking.
constexpr TEffectRow RegImmRows[] = {
    {0, Nothing, true},
    {1, Nothing, true},
    {16, Ra, true},
    {17, Ra, true},
};

// By bits 21-25 of the coprocessor operations with bit 25 clear: MFCz, CFCz, MTCz, CTCz,
// and the condition branches, whose bits 16-20 must then be 0 or 1.
constexpr TEffectRow CopMoveRows[] = {
    {0, Rt, false}, {2, Rt, false}, {4, Nothing, false}, {6, Nothing, false}, {8, Nothing, true},
};

struct TEntry {
    bool Known = false;
    TWrites Writes = Nothing;
    bool Branches = false;
};

// A code at or beyond Size makes at() throw, which fails these compile-time tables. A repeated
// code keeps its last row, and codes without a row stay unknown.
template <std::size_t Size, std::size_t RowCount>
constexpr std::array<TEntry, Size> ByCode(const TEffectRow (&rows)[RowCount]) {
    std::array<TEntry, Size> entries{};
    for (const TEffectRow& row : rows)
        entries.at(row.Code) = {true, row.Writes, row.Branches};
    return entries;
}

constexpr auto Primary = ByCode<64>(PrimaryRows);
constexpr auto Special = ByCode<64>(SpecialRows);
constexpr auto RegImm = ByCode<32>(RegImmRows);
constexpr auto CopMove = ByCode<32>(CopMoveRows);

} // namespace

TWordEffects WordEffects(std::uint32_t bits) {
    const TInstructionWord word{bits};
    const unsigned opcode = word.Opcode();
    // The primary table has no rows for 0, 1 and 16 to 19, so their entry is unknown until
    // replaced below.
    TEntry entry = Primary[opcode];
    if (opcode == 0) entry = Special[word.Funct()];
    if (opcode == 1) entry = RegImm[word.Rt()];
    if (opcode >= 16 && opcode <= 19) {
        if (bits & 0x02000000U)
            entry = {true, Nothing, false}; // a coprocessor's own operation
        else if (word.Rs() == 8 && word.Rt() > 1)
            entry = {};
        else
            entry = CopMove[word.Rs()];
    }
    TWordEffects effects;
    effects.Known = entry.Known;
    effects.Branches = entry.Branches;
    // For 0x8FBF0010, an LW, the entry says Rt and Written becomes 31. Ra gives 31 for JAL and the
    // linking REGIMM branches.
    switch (entry.Writes) {
    case Nothing:
        break;
    case Rt:
        effects.Written = static_cast<std::uint8_t>(word.Rt());
        break;
    case Rd:
        effects.Written = static_cast<std::uint8_t>(word.Rd());
        break;
    case Ra:
        effects.Written = 31;
        break;
    }
    return effects;
}

} // namespace kelpo
