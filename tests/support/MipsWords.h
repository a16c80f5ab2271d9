/*
 * Builds R3000 instruction words as constexpr values from register numbers, immediates and
 * addresses, and turns a list of them into the little-endian bytes a test program is laid out in.
 * The immediate-form helpers all go through Immediate; Addu, Jr and Jalr build register-form words
 * directly, and J and Jal build jump words.
 */
#pragma once
// R3000 instruction words built by hand, for the tests that lay out small programs: the
// annotations, the cross references, the searches and the windows over them.

#include <cstdint>
#include <vector>

namespace kelpo::testing::mips {

// Registers by number.
inline constexpr std::uint32_t zr = 0, at = 1, v0 = 2, v1 = 3, a0 = 4, a1 = 5, t0 = 8, t1 = 9,
                               t2 = 10, t3 = 11, sp = 29, ra = 31;

constexpr std::uint32_t Immediate(std::uint32_t opcode, std::uint32_t rt, std::uint32_t rs,
                                  std::uint32_t value) {
    // Opcode in bits 31..26, rs in 25..21, rt in 20..16, then the low 16 bits of value. The mask
    // lets a negative offset such as -4 (0xFFFFFFFC) land as 0xFFFC. The arguments take rt before
    // rs, the other way round from the encoding.
    return opcode << 26 | rs << 21 | rt << 16 | (value & 0xFFFF);
}
constexpr std::uint32_t Addiu(std::uint32_t rt, std::uint32_t rs, std::uint32_t value) {
    return Immediate(9, rt, rs, value);
}
constexpr std::uint32_t Addi(std::uint32_t rt, std::uint32_t rs, std::uint32_t value) {
    return Immediate(8, rt, rs, value);
}
constexpr std::uint32_t Ori(std::uint32_t rt, std::uint32_t rs, std::uint32_t value) {
    return Immediate(13, rt, rs, value);
}
constexpr std::uint32_t Lui(std::uint32_t rt, std::uint32_t value) {
    // The rs field is left 0, so the upper half is loaded with nothing added.
    return Immediate(15, rt, 0, value);
}
constexpr std::uint32_t Lw(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    return Immediate(35, rt, base, offset);
}
constexpr std::uint32_t Sw(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    return Immediate(43, rt, base, offset);
}
constexpr std::uint32_t Sh(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    return Immediate(41, rt, base, offset);
}
constexpr std::uint32_t Lwc2(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    return Immediate(50, rt, base, offset);
}
constexpr std::uint32_t Addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    // Opcode 0 with function 0x21, the destination in bits 15..11.
    return rs << 21 | rt << 16 | rd << 11 | 0x21;
}
// A branch at from to target: the offset counts words from the delay slot.
constexpr std::uint32_t Beq(std::uint32_t rs, std::uint32_t rt, std::uint32_t from,
                            std::uint32_t target) {
    // Forward: from 0x100 to 0x110 gives (0x10 - 4) >> 2 = 3. Backward: from 0x110 to 0x100 wraps
    // to 0xFFFFFFEC, shifts to 0x3FFFFFFB, and the mask in Immediate keeps 0xFFFB, which is -5.
    return Immediate(4, rt, rs, (target - from - 4) >> 2);
}
constexpr std::uint32_t J(std::uint32_t target) {
    // Only the word address's low 26 bits are kept; the target's top four bits are dropped and
    // must match the jump's region.
    return 2U << 26 | ((target >> 2) & 0x03FFFFFF);
}
constexpr std::uint32_t Jal(std::uint32_t target) {
    return 3U << 26 | ((target >> 2) & 0x03FFFFFF);
}
constexpr std::uint32_t Jr(std::uint32_t rs) {
    return rs << 21 | 0x08;
}
constexpr std::uint32_t Jalr(std::uint32_t rd, std::uint32_t rs) {
    return rs << 21 | rd << 11 | 0x09;
}
inline constexpr std::uint32_t Nop = 0;
inline constexpr std::uint32_t Syscall = 0x0000000C;

// The words' bytes, little-endian, one after another.
inline std::vector<std::uint8_t> WordBytes(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    // Each word's lowest byte is pushed first.
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

} // namespace kelpo::testing::mips
