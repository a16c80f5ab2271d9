/*
 * Builds a repeatable list of instruction words grouped by form: every primary opcode, every
 * SPECIAL function code, every REGIMM condition, each rs of opcodes 16-19, opcodes 48-63, and then
 * wholly random words. Every draw comes from one mt19937 seeded by seed, and samples scales each
 * group, giving 624 × samples words in all.
 */
#include "WordSample.h"

#include <random>

namespace kelpo::testing {

namespace {

// Masks value to width bits, then shifts it into place. Field(70, 26, 6) keeps 70 & 63 = 6 and
// gives 0x18000000.
constexpr std::uint32_t Field(std::uint32_t value, int shift, int width) {
    return (value & ((1U << width) - 1U)) << shift;
}

} // namespace

std::vector<std::uint32_t> CoverageWords(unsigned samples, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> words;
    auto any = [&random]() { return static_cast<std::uint32_t>(random()); };
    // Half of the time a field is zero, so the forms that want unused fields clear occur.
    auto maybe = [&random](std::uint32_t value) { return (random() & 1U) ? value : 0U; };

    for (std::uint32_t opcode = 0; opcode < 64; ++opcode) {
        for (unsigned sample = 0; sample < samples * 4; ++sample) {
            words.push_back(Field(opcode, 26, 6) | Field(maybe(any()), 21, 5) |
                            Field(maybe(any()), 16, 5) | Field(maybe(any()), 0, 16));
        }
    }
    for (std::uint32_t funct = 0; funct < 64; ++funct) {
        for (unsigned sample = 0; sample < samples * 2; ++sample) {
            words.push_back(Field(maybe(any()), 21, 5) | Field(maybe(any()), 16, 5) |
                            Field(maybe(any()), 11, 5) | Field(maybe(any()), 6, 5) | funct);
        }
    }
    // Opcode 1 with the condition in the rt bits. Here rs and the immediate are always drawn,
    // never cleared.
    for (std::uint32_t condition = 0; condition < 32; ++condition) {
        for (unsigned sample = 0; sample < samples; ++sample) {
            words.push_back(Field(1, 26, 6) | Field(any(), 21, 5) | Field(condition, 16, 5) |
                            Field(any(), 0, 16));
        }
    }
    for (std::uint32_t opcode = 16; opcode < 20; ++opcode) {
        for (std::uint32_t rs = 0; rs < 32; ++rs) {
            for (unsigned sample = 0; sample < samples; ++sample) {
                words.push_back(Field(opcode, 26, 6) | Field(rs, 21, 5) | Field(any(), 16, 5) |
                                Field(any(), 11, 5) | Field(maybe(any()), 0, 11));
            }
        }
    }
    for (std::uint32_t opcode = 48; opcode < 64; ++opcode) {
        for (unsigned sample = 0; sample < samples; ++sample) {
            words.push_back(Field(opcode, 26, 6) | Field(any(), 0, 26));
        }
    }
    for (unsigned sample = 0; sample < samples * 64; ++sample)
        words.push_back(any());
    return words;
}

} // namespace kelpo::testing
