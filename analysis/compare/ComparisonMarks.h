#pragma once
// What the windows mark while a comparison is open: whether an address, or any of a few
// from it, lies in one of the comparison's runs; and the image as its file was last loaded,
// to compare the edited image with.

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/compare/ImageCompare.h"

namespace kelpo {

class TAccess;

class TComparisonMarks {
public:
    TComparisonMarks() = default;
    // The runs as CompareImages gives them: in increasing address order, apart.
    explicit TComparisonMarks(std::vector<TDifference> runs) : Runs(std::move(runs)) {}

    const std::vector<TDifference>& Differences() const { return Runs; }
    bool Marks(std::uint32_t address) const { return MarksAny(address, 1); }
    // Whether any of count addresses from first on (wrapping past FFFFFFFF) lies in a run.
    bool MarksAny(std::uint32_t first, std::uint32_t count) const;

private:
    std::vector<TDifference> Runs;
};

// The bytes the image holds (HeldRun) as its file was last loaded or read again (its edits
// left out), as an image over the same addresses; none for more than limit bytes.
std::unique_ptr<TAccess> ImageAsLoaded(const TAccess& image,
                                       std::uint64_t limit = std::uint64_t{64} << 20);

} // namespace kelpo
