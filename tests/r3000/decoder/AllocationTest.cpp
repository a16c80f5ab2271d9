// Decode reuses one instance for every word: after the first long text has given
// DecodedText its capacity, decoding allocates nothing. Every allocation of this test
// program passes through the counting operator new below.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "WordSample.h"
#include "r3000/decoder/R3000.h"
#include "support/CountingNew.h"

namespace kelpo {
namespace {

TEST(AllocationTest, DecodingAllocatesNothingOnceTheTextHasItsCapacity) {
    std::vector<std::uint32_t> words = testing::CoverageWords(16, 17);
    std::mt19937 random(19);
    for (int count = 0; count < 50000; ++count)
        words.push_back(random());

    TR3000 decoder;
    // The longest texts: a two-register branch and an unknown word.
    for (std::uint32_t word : {0x1485FFFFU, 0xFC000000U}) {
        decoder.InstrWord = word;
        decoder.Decode();
    }
    const long before = testing::AllocationCount();
    std::uint32_t address = 0x80010000;
    for (std::uint32_t word : words) {
        decoder.InstrAddress = address;
        decoder.InstrWord = word;
        decoder.Decode();
        address += 4;
    }
    EXPECT_EQ(testing::AllocationCount() - before, 0)
        << "allocations while decoding " << words.size() << " words";
    // The counter does see allocations.
    const long probe = testing::AllocationCount();
    std::vector<int>* vector = new std::vector<int>(100);
    delete vector;
    EXPECT_GE(testing::AllocationCount() - probe, 2);
}

} // namespace
} // namespace kelpo
