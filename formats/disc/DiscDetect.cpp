/*
 * Tells a disc image's form from its first bytes and its size. DiscFormOf tries raw sectors first,
 * then a 2,048-byte image with its volume descriptor identifier, and then a CUE sheet.
 * DetectDiscForm reads the head of the named file and passes it on, and it counts a file that
 * cannot be read as no disc.
 */
#include "formats/disc/DiscDetect.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/runtime/FileIO.h"
#include "formats/disc/CueSheet.h"

namespace kelpo {

namespace {

constexpr std::size_t DescriptorId = 16 * 2048 + 1;

} // namespace

bool HasSectorSync(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || bytes[0] != 0 || bytes[11] != 0) return false;
    return std::all_of(bytes.begin() + 1, bytes.begin() + 11,
                       [](std::uint8_t b) { return b == 0xFF; });
}

TDiscForm DiscFormOf(std::span<const std::uint8_t> head, std::uint64_t size) {
    // Mode 1 or 2 in the header after the sync.
    if (head.size() >= 16 && HasSectorSync(head) && (head[15] == 1 || head[15] == 2))
        return TDiscForm::RawSectors;
    if (head.size() >= DescriptorId + 5 &&
        std::string_view(reinterpret_cast<const char*>(head.data()) + DescriptorId, 5) == "CD001")
        return TDiscForm::CookedSectors;
    // A sheet is parsed only when the whole file was read: no longer than the limit, and every
    // byte present in head.
    if (size <= MaxCueSheetBytes && head.size() == size) {
        TCueSheet sheet;
        const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
        if (ParseCueSheet(text, sheet).empty()) return TDiscForm::CueSheet;
    }
    return TDiscForm::None;
}

TDiscForm DetectDiscForm(const std::string& name) {
    try {
        const std::uint64_t size = MeasureFile(name);
        TReadOnlyFile file;
        if (!file.Open(name)) return TDiscForm::None;
        std::vector<std::uint8_t> head(
            static_cast<std::size_t>(std::min<std::uint64_t>(size, DiscProbeBytes)));
        // Head shrinks to the bytes actually read, so a short read fails the CUE sheet's size
        // test.
        head.resize(file.Read(head.data(), head.size()));
        return DiscFormOf(head, size);
    } catch (const EInOutError&) {
        return TDiscForm::None;
    }
}

} // namespace kelpo
