#pragma once
// The three-word stubs through which a program calls the BIOS: the table's address (0xA0,
// 0xB0 or 0xC0) loaded into t2, JR t2, and the function's number loaded into t1 in the
// delay slot, each load an ADDIU or ORI from zr.

#include <cstdint>
#include <optional>

namespace kelpo {

struct TBiosStub {
    char Table = 'A'; // 'A', 'B' or 'C'
    std::uint32_t Number = 0;
};

// The stub the three words make, or none.
std::optional<TBiosStub> BiosStubAt(std::uint32_t first, std::uint32_t second, std::uint32_t third);

} // namespace kelpo
