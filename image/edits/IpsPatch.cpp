#include "image/edits/IpsPatch.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "base/hextext/HexText.h"
#include "image/edits/PlacedEdits.h"

namespace kelpo {

namespace {

void Append(std::vector<std::uint8_t>& patch, std::string_view text) {
    patch.insert(patch.end(), text.begin(), text.end());
}

void AppendBigEndian(std::vector<std::uint8_t>& patch, std::uint64_t value, int bytes) {
    for (int i = bytes; i-- > 0;)
        patch.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Records for the offsets first..last-1 of the saved file. A record that would have to
// start at 16 MiB or beyond stops them, and its offset is the result.
std::optional<std::uint64_t> AppendRecords(std::vector<std::uint8_t>& patch,
                                           const std::vector<std::uint8_t>& saved,
                                           std::uint64_t first, std::uint64_t last) {
    // The byte before the marker offset is not edited here (it would belong to this run),
    // so it goes in with the file's own value.
    if (first == IpsEndMarkerOffset) --first;
    while (first < last) {
        if (first >= IpsOffsetLimit) return first;
        std::uint64_t size = std::min<std::uint64_t>(last - first, IpsLongestRecord);
        // Nor may the record after this one start at the marker offset.
        if (first + size == IpsEndMarkerOffset && first + size < last) --size;
        AppendBigEndian(patch, first, 3);
        AppendBigEndian(patch, size, 2);
        patch.insert(patch.end(), saved.begin() + static_cast<std::ptrdiff_t>(first),
                     saved.begin() + static_cast<std::ptrdiff_t>(first + size));
        first += size;
    }
    return std::nullopt;
}

} // namespace

TFileContents BuildIpsPatch(const TAccess& image) {
    TPlacedEdits placed = PlaceEdits(image);
    if (!placed.Problem.empty()) return {{}, std::move(placed.Problem)};
    const std::vector<std::uint8_t> saved = EditedFile(image, placed.Edits);
    const std::uint64_t fileSize = image.FileBytes.size();

    // Runs of edited offsets within the file, then one run from the file's end to the last
    // edit past it: a patch that left those zeros to its applier would not be exact.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs; // first, one past the last
    for (const TPlacedEdit& edit : placed.Edits) {
        if (edit.Offset >= fileSize) break;
        if (!runs.empty() && runs.back().second == edit.Offset)
            ++runs.back().second;
        else
            runs.emplace_back(edit.Offset, edit.Offset + 1);
    }
    if (saved.size() > fileSize) {
        if (!runs.empty() && runs.back().second == fileSize)
            runs.back().second = saved.size();
        else
            runs.emplace_back(fileSize, saved.size());
    }

    std::vector<std::uint8_t> patch;
    Append(patch, "PATCH");
    for (const auto& [first, last] : runs) {
        const std::optional<std::uint64_t> unreachable = AppendRecords(patch, saved, first, last);
        if (unreachable)
            return {{},
                    "An IPS patch cannot reach file offset " +
                        HexText8(static_cast<std::uint32_t>(*unreachable)) +
                        ": its offsets end at 16 MiB."};
    }
    Append(patch, "EOF");
    return {std::move(patch), {}};
}

TWriteResult ExportIpsPatch(const TAccess& image, const std::string& target) {
    return WriteContents(target, BuildIpsPatch(image));
}

} // namespace kelpo
