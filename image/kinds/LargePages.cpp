#include "image/kinds/LargePages.h"

#include <sys/mman.h>

namespace kelpo {

std::size_t WholeLargeBlocks(std::size_t bytes) {
    return (bytes + LargePageSize - 1) / LargePageSize * LargePageSize;
}

// The system aligns mappings to its small pages only: one block more is asked for, and the
// parts before and after the aligned blocks are given back.
void* MapLargeBlocks(std::size_t bytes) {
    const std::size_t length = WholeLargeBlocks(bytes ? bytes : 1);
    const std::size_t asked = length + LargePageSize;
    void* memory =
        ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned =
        (start + LargePageSize - 1) & ~(std::uintptr_t{LargePageSize} - 1);
    const std::size_t head = aligned - start;
    if (head != 0) ::munmap(memory, head);
    if (asked - head - length != 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), asked - head - length);
    return reinterpret_cast<void*>(aligned);
}

void ReleaseLargeBlocks(void* memory, std::size_t bytes) {
    ::munmap(memory, WholeLargeBlocks(bytes ? bytes : 1));
}

void AdviseLargePages(void* memory, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t mask = LargePageSize - 1;
    const std::uintptr_t first = (start + mask) & ~mask;
    const std::uintptr_t end = (start + bytes) & ~mask;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace kelpo
