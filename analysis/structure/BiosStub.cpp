/*
 * Recognizes a BIOS call stub from its three words and gives its table letter and function number.
 */
#include "analysis/structure/BiosStub.h"

#include "r3000/annotate/CodeWindow.h"

namespace kelpo {

namespace {

constexpr unsigned T1 = 9;
constexpr unsigned T2 = 10;
constexpr std::uint32_t JrT2 = T2 << 21 | 0x08;

} // namespace

std::optional<TBiosStub> BiosStubAt(std::uint32_t first, std::uint32_t second,
                                    std::uint32_t third) {
    // The middle word must be exactly JR t2, so any other field set refuses it.
    if (second != JrT2) return std::nullopt;
    const auto table = LoadedConstant(first, T2);
    const auto number = LoadedConstant(third, T1);
    if (!table || !number || *number > 0xFF) return std::nullopt;
    if (*table != 0xA0 && *table != 0xB0 && *table != 0xC0) return std::nullopt;
    // The letter counts tables from 0xA0 in steps of 0x10: 0xB0 gives 'B'.
    return TBiosStub{static_cast<char>('A' + (*table - 0xA0) / 0x10), *number};
}

} // namespace kelpo
