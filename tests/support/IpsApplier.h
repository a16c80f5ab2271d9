#pragma once
// A small IPS applier of the tests' own, reading a patch the way patching tools do, so that
// an exported patch is judged by what it does to the file and not by how it was built.

#include <cstdint>
#include <string>
#include <vector>

#include "image/kinds/LargePages.h"

namespace kelpo::testing {

struct TIpsRecord {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0; // bytes written; for a run-length record its count
    bool RunLength = false;
};

struct TAppliedIps {
    std::vector<std::uint8_t> File;
    std::vector<TIpsRecord> Records;
    std::string Problem; // empty for a well-formed patch
};

TAppliedIps ApplyIps(std::vector<std::uint8_t> file, const std::vector<std::uint8_t>& patch);
// The same for an image's file as loaded.
inline TAppliedIps ApplyIps(const TFileBytes& file, const std::vector<std::uint8_t>& patch) {
    return ApplyIps(std::vector<std::uint8_t>(file.begin(), file.end()), patch);
}

} // namespace kelpo::testing
