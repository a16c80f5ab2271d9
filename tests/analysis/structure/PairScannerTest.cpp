// The structure analysis finds addresses built by LUI pairs in one forward pass; the
// listing's pairs option finds them line by line from the words around. Both must agree
// on every word of long runs of words rich in LUIs, low halves, loads, stores, branches
// and words that are no instruction.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/structure/PairScanner.h"
#include "r3000/annotate/AddressPair.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"

namespace kelpo {
namespace {

using namespace testing::mips;

// Builds COUNT words from a Mersenne Twister seeded with SEED, so each seed yields the same run
// every time and a failure can be replayed by its seed.
std::vector<std::uint32_t> PairRichWords(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const std::uint32_t registers[] = {zr, at, v0, v1, a0, ra};
    const auto reg = [&] { return registers[pick(6)]; };
    // pick(16) indexes this table, so its sixteen entries must stay sixteen; each becomes the
    // opcode of an Immediate word below.
    const std::uint32_t memory[] = {32, 33, 35, 36, 40, 41, 43, 34, 46, 48, 49, 50, 51, 56, 58, 59};
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = pick(0x10000);
        // Of twelve outcomes, 0 to 2 give a LUI (a quarter of the words), 5 and 6 a load or store,
        // and the default (11 only) a fully random word.
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
            words.push_back(Lui(reg(), value));
            break;
        case 3:
            words.push_back(Addiu(reg(), reg(), value));
            break;
        case 4:
            words.push_back(Ori(reg(), reg(), value));
            break;
        case 5:
        case 6:
            words.push_back(Immediate(memory[pick(16)], reg(), reg(), value));
            break;
        case 7:
            words.push_back(Addu(reg(), reg(), reg()));
            break;
        case 8:
            // Shifting value or multiplying it by 4 keeps the branch and jump targets word
            // aligned.
            words.push_back(pick(2) ? Beq(reg(), reg(), 0, 4 * value) : Jal(value << 2));
            break;
        case 9:
            words.push_back(pick(2) ? Jr(reg()) : J(value << 2));
            break;
        case 10:
            words.push_back(pick(2) ? 0xFC000000 | value : Nop);
            break; // no instruction
        default:
            words.push_back(static_cast<std::uint32_t>(random()));
            break;
        }
    }
    return words;
}

TEST(PairScanner, FindsWhatThePairsOptionFindsOnEveryLine) {
    constexpr std::uint32_t Base = 0x80010000;
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<std::uint32_t> words = PairRichWords(40000, seed);
        const auto image = testing::ByteImage(Base, WordBytes(words));
        // Reset clears any pair the scanner has pending, so the pass starts with no LUI in flight.
        TPairScanner scanner;
        scanner.Reset();
        TCodeWindow window;
        TR3000 decoder;
        std::size_t pairs = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint32_t address = Base + 4 * static_cast<std::uint32_t>(i);
            // The window is loaded once at the first address and then stepped one word per line,
            // so it stays aligned with words[i] only while the loop visits every word in order.
            if (i == 0)
                window.Load(*image, address);
            else
                window.Next(*image);
            decoder.InstrAddress = address;
            decoder.InstrWord = words[i];
            decoder.Decode();
            std::uint32_t expected = 0, found = 0;
            const bool line = FindPairAddress(window, decoder, expected);
            // The scanner sees just the word and its effects, never the window, so agreement shows
            // the single pass matches the line-by-line search.
            const bool stream = scanner.Step(words[i], WordEffects(words[i]), found);
            // ASSERT stops the seed at the first disagreement, since later words would then
            // disagree too.
            ASSERT_EQ(stream, line)
                << "seed " << seed << ", word " << i << ": " << decoder.DecodedText;
            if (line) {
                EXPECT_EQ(found, expected) << "word " << i;
                ++pairs;
            }
        }
        // With 40000 words this demands more than 1000 pairs per seed.
        EXPECT_GT(pairs, words.size() / 40) << "the runs must hold many pairs";
    }
}

} // namespace
} // namespace kelpo
