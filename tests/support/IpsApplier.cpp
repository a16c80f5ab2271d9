/*
 * Applies an IPS patch to a copy of a file and notes each record applied. After the PATCH header
 * come records, each a three-byte offset and a two-byte size, both big-endian, until the EOF
 * marker. Any malformation stops the walk and sets Problem.
 */
#include "support/IpsApplier.h"

#include <algorithm>

namespace kelpo::testing {

TAppliedIps ApplyIps(std::vector<std::uint8_t> file, const std::vector<std::uint8_t>& patch) {
    TAppliedIps applied;
    std::size_t at = 0;
    // Reads count bytes big-endian into value and refuses when fewer remain; at never passes the
    // patch's end, so the subtraction cannot wrap.
    auto take = [&](std::size_t count, std::uint32_t& value) {
        if (patch.size() - at < count) return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = value << 8 | patch[at++];
        return true;
    };
    const std::string magic = "PATCH";
    if (patch.size() < magic.size() || !std::equal(magic.begin(), magic.end(), patch.begin())) {
        applied.Problem = "no PATCH";
        return applied;
    }
    at = magic.size();
    for (;;) {
        std::uint32_t offset = 0;
        if (!take(3, offset)) {
            applied.Problem = "no EOF";
            return applied;
        }
        // An offset equal to the three letters EOF ends the patch, so no record can start at that
        // offset.
        if (offset == 0x454F46) break; // "EOF"
        TIpsRecord record;
        record.Offset = offset;
        std::uint32_t size = 0;
        if (!take(2, size)) {
            applied.Problem = "record cut short";
            return applied;
        }
        std::vector<std::uint8_t> data;
        // Size zero marks a run: two bytes of count and one byte to repeat, e.g. 00 03 AB writes
        // AB AB AB at the offset.
        if (size == 0) {
            std::uint32_t count = 0, value = 0;
            if (!take(2, count) || !take(1, value)) {
                applied.Problem = "run-length record cut short";
                return applied;
            }
            record.RunLength = true;
            data.assign(count, static_cast<std::uint8_t>(value));
        } else {
            if (patch.size() - at < size) {
                applied.Problem = "record data cut short";
                return applied;
            }
            data.assign(patch.begin() + static_cast<std::ptrdiff_t>(at),
                        patch.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        }
        record.Size = static_cast<std::uint32_t>(data.size());
        // A record reaching past the end grows the file, zero-filling any gap before the offset.
        if (file.size() < offset + data.size()) file.resize(offset + data.size());
        std::copy(data.begin(), data.end(), file.begin() + offset);
        applied.Records.push_back(record);
    }
    // Trailing bytes are reported, but the patched file is still returned; on any earlier problem
    // File stays empty while Records keeps the records applied so far.
    if (at != patch.size()) applied.Problem = "bytes after EOF";
    applied.File = std::move(file);
    return applied;
}

} // namespace kelpo::testing
