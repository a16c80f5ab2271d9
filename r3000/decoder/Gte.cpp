/*
 * Maps fields of a GTE word, or a register number, to fixed name strings. A compile-time table of
 * 64 slots, filled from the command rows by their code, gives each command's name and holds empty
 * views for codes the rows leave out. The MVMVA field tables and both register tables are indexed
 * by masked bits, so every input lands on an in-range entry.
 */
#include "r3000/decoder/Gte.h"

#include <array>

namespace kelpo::gte {

namespace {

struct TCommandRow {
    unsigned Code;
    std::string_view Name;
};

// By the command number, bits 0-5.
constexpr TCommandRow CommandRows[] = {
    {0x01, "RTPS"},  {0x06, "NCLIP"}, {0x0C, "OP"},    {0x10, "DPCS"}, {0x11, "INTPL"},
    {0x12, "MVMVA"}, {0x13, "NCDS"},  {0x14, "CDP"},   {0x16, "NCDT"}, {0x1B, "NCCS"},
    {0x1C, "CC"},    {0x1E, "NCS"},   {0x20, "NCT"},   {0x28, "SQR"},  {0x29, "DPCL"},
    {0x2A, "DPCT"},  {0x2D, "AVSZ3"}, {0x2E, "AVSZ4"}, {0x30, "RTPT"}, {0x3D, "GPF"},
    {0x3E, "GPL"},   {0x3F, "NCCT"},
};

// Evaluated at compile time, where at() on a row code above 63 cannot be a constant expression, so
// such a row stops the build.
constexpr auto CommandNames = [] {
    std::array<std::string_view, 64> names{};
    for (const TCommandRow& row : CommandRows)
        names.at(row.Code) = row.Name;
    return names;
}();

constexpr std::string_view Matrices[] = {"RT", "LLM", "LCM", "M3"};
constexpr std::string_view Vectors[] = {"V0", "V1", "V2", "IR"};
constexpr std::string_view Translations[] = {"TR", "BK", "FC", "NONE"};

constexpr std::string_view DataRegisters[32] = {
    "vxy0", "vz0",  "vxy1", "vz1",  "vxy2", "vz2",  "rgb",  "otz",  //
    "ir0",  "ir1",  "ir2",  "ir3",  "sxy0", "sxy1", "sxy2", "sxyp", //
    "sz0",  "sz1",  "sz2",  "sz3",  "rgb0", "rgb1", "rgb2", "res1", //
    "mac0", "mac1", "mac2", "mac3", "irgb", "orgb", "lzcs", "lzcr",
};

constexpr std::string_view ControlRegisters[32] = {
    "r11r12", "r13r21", "r22r23", "r31r32", "r33", "trx",  "try",  "trz", //
    "l11l12", "l13l21", "l22l23", "l31l32", "l33", "rbk",  "gbk",  "bbk", //
    "lr1lr2", "lr3lg1", "lg2lg3", "lb1lb2", "lb3", "rfc",  "gfc",  "bfc", //
    "ofx",    "ofy",    "h",      "dqa",    "dqb", "zsf3", "zsf4", "flag",
};

} // namespace

std::string_view CommandName(std::uint32_t word) {
    // Only the low six bits index the table, so a word with any upper bits set still finds a slot;
    // 0x4A000012 masks to 0x12 and gives MVMVA.
    return CommandNames[word & 0x3F];
}

std::string_view MvmvaMatrix(std::uint32_t word) {
    // Two bits pick one of four names: in 0x00020000, bits 17-18 read 01, which gives LLM.
    return Matrices[(word >> 17) & 3];
}

std::string_view MvmvaVector(std::uint32_t word) {
    return Vectors[(word >> 15) & 3];
}

std::string_view MvmvaTranslation(std::uint32_t word) {
    return Translations[(word >> 13) & 3];
}

std::string_view DataRegisterName(unsigned number) {
    return DataRegisters[number & 31];
}

std::string_view ControlRegisterName(unsigned number) {
    return ControlRegisters[number & 31];
}

} // namespace kelpo::gte
