// The structure analysis of real code: the 1.5 MB text of Debian's mipsel C library as a
// PS-X EXE (made at build time from the installed libc6-mipsel-cross, as bench/README.md
// describes), and an 8 MiB RAM dump holding that code at 0x80010000 and zeros elsewhere.
// Goals: at most 30 ms and 150 ms median CPU time, at most 16 bytes of extra memory per
// word of the image. The peak memory is counted by this program's own operator new.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "analysis/structure/Structure.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"

namespace {

std::atomic<std::size_t> Current{0};
std::atomic<std::size_t> Peak{0};

void* Allocate(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    const std::size_t now = Current += malloc_usable_size(memory);
    for (std::size_t peak = Peak; now > peak && !Peak.compare_exchange_weak(peak, now);) {
    }
    return memory;
}

void Free(void* memory) {
    if (memory == nullptr) return;
    Current -= malloc_usable_size(memory);
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    Free(memory);
}
void operator delete[](void* memory) noexcept {
    Free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Free(memory);
}

namespace kelpo {
namespace {

constexpr std::uint32_t RamBase = 0x80000000;
constexpr std::uint32_t RamSize = 8 * 1024 * 1024;
constexpr std::uint32_t ProgramBase = 0x80010000;

const TAcFilePSE* LibcImage() {
    static const std::unique_ptr<TAcFilePSE> image = [] {
        auto loaded = std::make_unique<TAcFilePSE>();
        loaded->LoadFromFile(KELPO_STRUCTURE_LIBC);
        return loaded;
    }();
    return image->Failed ? nullptr : image.get();
}

const TAcMemory* RamDump() {
    static const std::unique_ptr<TAcMemory> image = []() -> std::unique_ptr<TAcMemory> {
        const TAcFilePSE* libc = LibcImage();
        if (libc == nullptr) return nullptr;
        std::vector<std::uint8_t> bytes(RamSize);
        for (std::uint32_t i = 0; i < libc->TextSize; ++i)
            bytes[ProgramBase - RamBase + i] = libc->ReadByte(ProgramBase + i);
        return std::make_unique<TAcMemory>(RamBase, bytes);
    }();
    return image.get();
}

void Analyse(benchmark::State& state, const TAccess* image) {
    if (image == nullptr) {
        state.SkipWithError("the C library's PS-X EXE is missing: " KELPO_STRUCTURE_LIBC);
        return;
    }
    // The peak of one analysis, over what was held before it.
    const std::size_t before = Current;
    Peak = before;
    std::size_t functions = 0, tables = 0, words = 0;
    {
        const TProgramStructure structure = AnalyseStructure(*image);
        functions = structure.Functions().size();
        tables = structure.JumpTables().size();
        words = structure.WordCount();
    }
    const double extra = static_cast<double>(Peak - before);
    for (auto _ : state) {
        TProgramStructure structure = AnalyseStructure(*image);
        benchmark::DoNotOptimize(structure);
    }
    state.counters["functions"] = static_cast<double>(functions);
    state.counters["tables"] = static_cast<double>(tables);
    state.counters["words"] = static_cast<double>(words);
    state.counters["peak_bytes_per_word"] = extra / static_cast<double>(words);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words));
}

void BM_StructureOfLibc(benchmark::State& state) {
    Analyse(state, LibcImage());
}
BENCHMARK(BM_StructureOfLibc)->Unit(benchmark::kMillisecond);

void BM_StructureOfRamDump(benchmark::State& state) {
    Analyse(state, RamDump());
}
BENCHMARK(BM_StructureOfRamDump)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
