#pragma once
// Memory for the large arrays of an image (its data area, the file's bytes as loaded),
// taken from the system in whole 2 MiB blocks that it may back with large pages. On these
// virtual machines the first touch of each 4 KiB page costs about 12 µs, so a 2 MB file
// filled page by page costs 6 ms; one large page costs about 0.2 ms. Small arrays come
// from the ordinary heap, where a large page would cost more than the few small ones.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kelpo {

inline constexpr std::size_t LargePageSize = std::size_t{2} << 20;
// From this many bytes on, one large page costs less than the small pages it replaces.
inline constexpr std::size_t LargePageThreshold = std::size_t{64} << 10;

// bytes rounded up to whole 2 MiB blocks.
std::size_t WholeLargeBlocks(std::size_t bytes);
// Zero-filled memory of WholeLargeBlocks(bytes) bytes starting on a 2 MiB boundary, which
// ReleaseLargeBlocks with the same count takes back. Throws std::bad_alloc when the system
// has none to give.
void* MapLargeBlocks(std::size_t bytes);
void ReleaseLargeBlocks(void* memory, std::size_t bytes);
// Asks the system to back the whole 2 MiB blocks within [memory, memory + bytes) with large
// pages when they are first touched. Only advice: without it the pages are small.
void AdviseLargePages(void* memory, std::size_t bytes);

// A standard allocator whose large arrays are MapLargeBlocks memory with the advice.
template <typename T> struct TLargePageAllocator {
    using value_type = T;

    TLargePageAllocator() = default;
    template <typename U> TLargePageAllocator(const TLargePageAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < LargePageThreshold) return static_cast<T*>(::operator new(bytes));
        void* memory = MapLargeBlocks(bytes);
        AdviseLargePages(memory, WholeLargeBlocks(bytes));
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < LargePageThreshold)
            ::operator delete(memory);
        else
            ReleaseLargeBlocks(memory, bytes);
    }
    template <typename U> bool operator==(const TLargePageAllocator<U>&) const { return true; }
};

// The bytes of a file as loaded: as large as the file, so on large pages.
using TFileBytes = std::vector<std::uint8_t, TLargePageAllocator<std::uint8_t>>;

// The same bytes whatever holds them.
inline bool operator==(const TFileBytes& a, const std::vector<std::uint8_t>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace kelpo
