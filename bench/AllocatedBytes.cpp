/*
 * Replaces the global operator new and both plain deletes, adding each requested size to an atomic
 * total that AllocatedBytes reads; freeing never lowers the total.
 */
#include "AllocatedBytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> Bytes{0};
}

void* operator new(std::size_t size) {
    Bytes += size;
    // A zero-byte request still gets a distinct non-null block of one byte, but adds nothing to
    // the count.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace kelpo::bench {

std::size_t AllocatedBytes() {
    return Bytes.load();
}

} // namespace kelpo::bench
