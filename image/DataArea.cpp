#include "image/DataArea.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace kelpo {

namespace {

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t RoundUpToPages(std::size_t bytes) {
    const std::size_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

} // namespace

// One anonymous mapping: the bytes, a page without access, the flags, another such page.
// The system hands the pages out zeroed when they are first touched, and a position
// computed past either array stops the program at once instead of reading a neighbour.
TDataArea::TDataArea(std::uint32_t size) : Size(size) {
    const std::size_t part = RoundUpToPages(size ? size : 1);
    const std::size_t guard = PageSize();
    Mapped = 2 * (part + guard);
    void* memory =
        ::mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    Data = static_cast<std::uint8_t*>(memory);
    Modified = Data + part + guard;
    if (::mprotect(Data + part, guard, PROT_NONE) != 0 ||
        ::mprotect(Modified + part, guard, PROT_NONE) != 0) {
        ::munmap(memory, Mapped);
        throw std::bad_alloc();
    }
}

TDataArea::~TDataArea() {
    ::munmap(Data, Mapped);
}

} // namespace kelpo
