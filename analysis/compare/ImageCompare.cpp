#include "analysis/compare/ImageCompare.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "image/kinds/Access.h"
#include "image/kinds/ContentSpan.h"

namespace kelpo {

namespace {

constexpr std::uint64_t AddressCount = std::uint64_t{1} << 32;
// Images are read a chunk at a time, each image's chunk straight from its bytes where it
// keeps them in one piece and copied through ReadByte where it does not.
constexpr std::uint32_t ChunkSize = 1U << 16;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
constexpr std::uint64_t LowBits = 0x7F7F7F7F7F7F7F7FULL;

// Addresses Start to End - 1, within 0 to 2^32 - 1: never wrapping.
struct TInterval {
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
};

void AddIntervals(const THeldRun& run, std::vector<TInterval>& intervals) {
    if (run.Count == 0) return;
    const std::uint64_t end = std::uint64_t{run.First} + run.Count;
    if (end <= AddressCount) {
        intervals.push_back({run.First, end});
    } else {
        intervals.push_back({run.First, AddressCount});
        intervals.push_back({0, end - AddressCount});
    }
}

// 0x80 in each byte of x that is not zero, 0 in the others; exact for every byte.
std::uint64_t NonZeroBytes(std::uint64_t x) {
    const std::uint64_t zero = ~(((x & LowBits) + LowBits) | x | LowBits);
    return zero ^ HighBits;
}

std::uint64_t Load8(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

class TChunkReader {
public:
    explicit TChunkReader(const TAccess& image)
        : Image(&image), Held(image.HeldBytes()), Span(image.HeldAddresses()) {}

    // The bytes of count addresses from first on, all of them held by the image.
    const std::uint8_t* Bytes(std::uint32_t first, std::uint32_t count) {
        const std::uint32_t offset = first - Span.First;
        if (Held != nullptr && offset < Span.Count && count <= Span.Count - offset)
            return Held + offset;
        Copy.resize(ChunkSize);
        for (std::uint32_t at = 0; at < count; ++at)
            Copy[at] = Image->ReadByte(first + at);
        return Copy.data();
    }

private:
    const TAccess* Image;
    const std::uint8_t* Held;
    TAddressSpan Span;
    std::vector<std::uint8_t> Copy;
};

// Joins differing addresses into runs as they are found, in increasing order.
class TRuns {
public:
    explicit TRuns(std::vector<TDifference>& runs) : Runs(runs) {}

    void Add(std::uint64_t first, std::uint64_t count) {
        if (Open && Start + Length == first) {
            Length += count;
            return;
        }
        End();
        Open = true;
        Start = first;
        Length = count;
    }
    void End() {
        if (Open) Runs.push_back({static_cast<std::uint32_t>(Start), Length});
        Open = false;
    }

private:
    std::vector<TDifference>& Runs;
    bool Open = false;
    std::uint64_t Start = 0;
    std::uint64_t Length = 0;
};

// One stretch of addresses over which each image holds all or none.
struct TStretch {
    TInterval Addresses;
    std::vector<char> Held;
};

std::vector<TStretch> Stretches(std::span<const TAccess* const> images) {
    std::vector<std::vector<TInterval>> held(images.size());
    std::vector<std::uint64_t> edges = {0, AddressCount};
    for (std::size_t image = 0; image < images.size(); ++image) {
        AddIntervals(HeldRun(*images[image]), held[image]);
        for (const TInterval& interval : held[image]) {
            edges.push_back(interval.Start);
            edges.push_back(interval.End);
        }
    }
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<TStretch> stretches;
    for (std::size_t at = 0; at + 1 < edges.size(); ++at) {
        TStretch stretch{{edges[at], edges[at + 1]}, std::vector<char>(images.size())};
        for (std::size_t image = 0; image < images.size(); ++image) {
            stretch.Held[image] = std::ranges::any_of(held[image], [&](const TInterval& i) {
                return i.Start <= stretch.Addresses.Start && stretch.Addresses.Start < i.End;
            });
        }
        if (!stretches.empty() && stretches.back().Held == stretch.Held)
            stretches.back().Addresses.End = stretch.Addresses.End;
        else
            stretches.push_back(std::move(stretch));
    }
    return stretches;
}

// The addresses of a stretch where each pair of images in compared has different bytes.
void CompareBytes(std::span<const TAccess* const> images, const TStretch& stretch,
                  const std::vector<std::size_t>& compared, TRuns& runs) {
    std::vector<std::size_t> involved;
    for (const std::size_t pair : compared)
        involved.insert(involved.end(), {pair, pair + 1});
    std::ranges::sort(involved);
    involved.erase(std::unique(involved.begin(), involved.end()), involved.end());
    std::vector<TChunkReader> readers;
    for (const TAccess* image : images)
        readers.emplace_back(*image);

    std::vector<const std::uint8_t*> bytes(images.size());
    for (std::uint64_t chunk = stretch.Addresses.Start; chunk < stretch.Addresses.End;
         chunk += ChunkSize) {
        const auto count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(ChunkSize, stretch.Addresses.End - chunk));
        for (const std::size_t image : involved)
            bytes[image] = readers[image].Bytes(static_cast<std::uint32_t>(chunk), count);
        std::uint32_t at = 0;
        for (; at + 8 <= count; at += 8) {
            std::uint64_t differ = HighBits;
            for (const std::size_t pair : compared)
                differ &= NonZeroBytes(Load8(bytes[pair] + at) ^ Load8(bytes[pair + 1] + at));
            if (differ == 0) continue;
            if (differ == HighBits) {
                runs.Add(chunk + at, 8);
                continue;
            }
            for (; differ != 0; differ &= differ - 1)
                runs.Add(chunk + at + static_cast<unsigned>(std::countr_zero(differ)) / 8, 1);
        }
        for (; at < count; ++at) {
            const bool differ = std::ranges::all_of(
                compared, [&](std::size_t pair) { return bytes[pair][at] != bytes[pair + 1][at]; });
            if (differ) runs.Add(chunk + at, 1);
        }
    }
}

} // namespace

THeldRun HeldRun(const TAccess& image) {
    const TContentSpan span = ContentSpan(image);
    return {span.First, span.Count};
}

bool HoldsAddress(const TAccess& image, std::uint32_t address) {
    const THeldRun run = HeldRun(image);
    return address - run.First < run.Count;
}

std::vector<TDifference> CompareImages(std::span<const TAccess* const> images) {
    std::vector<TDifference> differences;
    if (images.size() < 2) return differences;
    TRuns runs(differences);
    for (const TStretch& stretch : Stretches(images)) {
        // Each pair of neighbours in the list differs where exactly one holds the address,
        // never where neither does, and by their bytes where both do.
        std::vector<std::size_t> compared;
        bool never = false;
        for (std::size_t pair = 0; pair + 1 < images.size(); ++pair) {
            if (!stretch.Held[pair] && !stretch.Held[pair + 1]) never = true;
            if (stretch.Held[pair] && stretch.Held[pair + 1]) compared.push_back(pair);
        }
        if (never) continue;
        if (compared.empty())
            runs.Add(stretch.Addresses.Start, stretch.Addresses.End - stretch.Addresses.Start);
        else
            CompareBytes(images, stretch, compared, runs);
        runs.End();
    }
    return differences;
}

} // namespace kelpo
