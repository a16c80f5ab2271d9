// Finding the edited bytes: the scan covers exactly the held addresses in the range, for
// ranges before, across, after and around the held bytes, and wrapping ones.

#include <gtest/gtest.h>

#include <random>

#include "image/kinds/EditedBytes.h"
#include "support/FakeImage.h"

namespace kelpo {
namespace {

using testing::TFakeImage;

TFakeImage Held(std::uint32_t first, std::uint32_t count) {
    return TFakeImage(
        first, {}, [](std::uint32_t address) { return address; }, count);
}

TEST(EditedBytes, TheScanCoversTheHeldAddressesInTheRange) {
    const struct {
        std::uint32_t First, Count, Low, High;
        std::uint32_t SpanFirst, SpanCount;
    } cases[] = {
        {0x1000, 0x100, 0x1000, 0x10FF, 0x1000, 0x100},       // the same
        {0x1000, 0x100, 0x1000, 0x1010, 0x1000, 0x11},        // a small file in a large area
        {0x1000, 0x100, 0x0FF0, 0x1004, 0x1000, 5},           // starting before
        {0x1000, 0x100, 0x1080, 0x2000, 0x1080, 0x80},        // ending after
        {0x1000, 0x100, 0x0F00, 0x0FFF, 0x1000, 0},           // wholly before
        {0x1000, 0x100, 0x1100, 0x1200, 0x1000, 0},           // wholly after
        {0xFFFFFFF0, 0x20, 0xFFFFFFF8, 0x4, 0xFFFFFFF8, 0xD}, // across 0xFFFFFFFF
        {0x1000, 0x100, 0x1010, 0x1008, 0x1000, 0x100},       // wrapped: everything held
        {0x1000, 0x100, 0x0, 0x80000000, 0x1000, 0x100},      // 2^31 + 1 addresses: the same
    };
    for (const auto& c : cases) {
        TFakeImage image = Held(c.First, c.Count);
        image.LowAddress = c.Low;
        image.HighAddress = c.High;
        const TAddressSpan span = HeldInRange(image);
        EXPECT_EQ(span.First, c.SpanFirst) << std::hex << c.Low << ".." << c.High;
        EXPECT_EQ(span.Count, c.SpanCount) << std::hex << c.Low << ".." << c.High;
    }
}

// Whatever the range, every held address in it lies in the span, and nothing held outside
// the range does unless the range wraps.
TEST(EditedBytes, TheScanMissesNoEditableAddress) {
    std::mt19937 random(15);
    const std::uint32_t near[] = {0, 0x7FFFFFF0, 0xFFFFFFC0, 0x80000000};
    for (int round = 0; round < 2000; ++round) {
        const std::uint32_t first = near[round % 4] + random() % 64;
        const std::uint32_t count = random() % 64;
        TFakeImage image = Held(first, count);
        image.LowAddress = first + random() % 128 - 64;
        image.HighAddress = image.LowAddress + random() % 128 - 32;
        const TAddressSpan span = HeldInRange(image);
        const bool wraps = SignedDifference(image.HighAddress, image.LowAddress) < 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t address = first + i;
            const bool inSpan = address - span.First < span.Count;
            if (!image.OutOfRange(address)) {
                ASSERT_TRUE(inSpan) << round;
            }
            if (!wraps) {
                ASSERT_EQ(inSpan, !image.OutOfRange(address)) << round;
            }
        }
        ASSERT_LE(span.Count, count);
    }
}

} // namespace
} // namespace kelpo
