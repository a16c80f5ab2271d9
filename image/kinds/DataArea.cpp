#include "image/kinds/DataArea.h"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "image/kinds/LargePages.h"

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

// One anonymous mapping: the bytes, ending on a 2 MiB boundary so that a large load may
// put them on large pages, then a page without access, the flags, another such page. The
// system hands the pages out zeroed when they are first touched, and a position computed
// past either array stops the program at once instead of reading a neighbour.
TDataArea::TDataArea(std::uint32_t size) : Size(size) {
    const std::size_t part = RoundUpToPages(size ? size : 1);
    const std::size_t guard = PageSize();
    DataBlocks = WholeLargeBlocks(part);
    Mapped = DataBlocks + guard + part + guard;
    Base = static_cast<std::uint8_t*>(MapLargeBlocks(Mapped));
    Data = Base + DataBlocks - part;
    Modified = Base + DataBlocks + guard;
    if (::mprotect(Base + DataBlocks, guard, PROT_NONE) != 0 ||
        ::mprotect(Modified + part, guard, PROT_NONE) != 0) {
        ReleaseLargeBlocks(Base, Mapped);
        throw std::bad_alloc();
    }
}

TDataArea::~TDataArea() {
    ReleaseLargeBlocks(Base, Mapped);
}

void TDataArea::Fill(std::uint32_t position, const std::uint8_t* bytes, std::size_t count) {
    if (!Holds(position) || count == 0) return;
    const std::size_t room = Size - position;
    const std::size_t copied = count < room ? count : room;
    // A fresh image's pages are untouched: a large load takes them as large pages.
    if (copied >= LargePageThreshold) AdviseLargePages(Base, DataBlocks);
    std::memcpy(Data + position, bytes, copied);
}

} // namespace kelpo
