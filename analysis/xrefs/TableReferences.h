#pragma once
// The references that the program structure adds to those of the words: each entry of a
// jump table that leads to an address refers to it.

#include <cstdint>
#include <vector>

#include "analysis/structure/Structure.h"
#include "analysis/xrefs/XrefIndex.h"

namespace kelpo {

// The references with the table entries that lead to the address added, all in the order
// the image holds them.
std::vector<TReference> WithTableReferences(std::vector<TReference> references,
                                            const TProgramStructure& structure,
                                            std::uint32_t address);

} // namespace kelpo
