#include "analysis/xrefs/TableReferences.h"

#include <algorithm>

namespace kelpo {

std::vector<TReference> WithTableReferences(std::vector<TReference> references,
                                            const TProgramStructure& structure,
                                            std::uint32_t address) {
    const std::size_t words = references.size();
    for (const TJumpTable& table : structure.JumpTables()) {
        const auto targets = structure.Targets(table);
        for (std::uint32_t entry = 0; entry < targets.size(); ++entry)
            if (targets[entry] == address)
                references.push_back({table.Address + 4 * entry, TReferenceKind::TableEntry});
    }
    // The image's order is that of the words from its first: addresses that wrap past
    // 0xFFFFFFFF come after the highest.
    const std::uint32_t first = structure.First();
    std::inplace_merge(references.begin(), references.begin() + static_cast<std::ptrdiff_t>(words),
                       references.end(), [&](const TReference& a, const TReference& b) {
                           return a.From - first < b.From - first;
                       });
    return references;
}

} // namespace kelpo
