#pragma once
// The names a program's structure gives what has none, as the image keeps them for the
// faces that show the structure: each with a word on what was found there.

#include <vector>

#include "analysis/structure/Structure.h"
#include "image/kinds/FoundNames.h"

namespace kelpo {

// In address order, one per address: "function, 120 bytes", "BIOS function, 12 bytes",
// "jump table, 5 entries", "string", "data".
std::vector<TFoundNameRec> FoundNameRecords(const TProgramStructure& structure);

} // namespace kelpo
