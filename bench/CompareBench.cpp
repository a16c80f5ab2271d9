// Comparing RAM dumps, the way a value is hunted for: two 8 MiB dumps with 1 % of their
// bytes changed at random places (goal: at most 20 ms), the text kelpo-list --diff writes
// of them, and three dumps, the third changed again at half of those places (and back at
// the others) and at places of its own.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/compare/DiffText.h"
#include "analysis/compare/ImageCompare.h"
#include "image/kinds/AcRamDump.h"

namespace kelpo {
namespace {

constexpr std::uint32_t DumpSize = RamDumpSizes[1];

// A dump of random words, loaded as a RAM dump and its file removed.
std::unique_ptr<TAcRamDump> LoadedDump() {
    const std::string name =
        (std::filesystem::temp_directory_path() / "kelpo-compare-bench.bin").string();
    std::mt19937 random(20261215);
    std::vector<std::uint32_t> words(DumpSize / 4);
    for (std::uint32_t& word : words)
        word = random();
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), DumpSize);
    auto dump = std::make_unique<TAcRamDump>();
    dump->LoadFromFile(name);
    std::filesystem::remove(name);
    return dump;
}

// Changes one byte in a hundred, at random places, of the dump, by flipping the bits of
// flip; every second one only when half is set.
void ChangeBytes(TAcRamDump& dump, std::uint32_t seed, std::uint8_t flip, bool half) {
    std::mt19937 random(seed);
    for (std::uint32_t count = 0; count < DumpSize / 100; ++count) {
        const std::uint32_t address = RamDumpAddress + random() % DumpSize;
        if (half && count % 2 == 1) continue;
        dump.PutByte(address, static_cast<std::uint8_t>(dump.ReadByte(address) ^ flip), true);
    }
}

const std::vector<const TAccess*>& Dumps(std::size_t count) {
    static const std::vector<std::unique_ptr<TAcRamDump>> dumps = [] {
        std::vector<std::unique_ptr<TAcRamDump>> made;
        for (int at = 0; at < 3; ++at)
            made.push_back(LoadedDump());
        ChangeBytes(*made[1], 1, 0x5A, false);
        // Changed again at half of those places, and elsewhere.
        ChangeBytes(*made[2], 1, 0x0F, true);
        ChangeBytes(*made[2], 2, 0x5A, false);
        return made;
    }();
    static std::vector<const TAccess*> two = {dumps[0].get(), dumps[1].get()};
    static std::vector<const TAccess*> three = {dumps[0].get(), dumps[1].get(), dumps[2].get()};
    return count == 2 ? two : three;
}

void BM_CompareTwoRamDumps(benchmark::State& state) {
    const std::vector<const TAccess*>& dumps = Dumps(2);
    std::size_t runs = 0;
    for (auto _ : state) {
        const std::vector<TDifference> differences = CompareImages(dumps);
        runs = differences.size();
        benchmark::DoNotOptimize(differences.data());
    }
    state.counters["runs"] = static_cast<double>(runs);
    state.SetBytesProcessed(state.iterations() * std::int64_t{DumpSize});
}
BENCHMARK(BM_CompareTwoRamDumps)->Unit(benchmark::kMillisecond);

void BM_CompareTwoRamDumpsAsText(benchmark::State& state) {
    const std::vector<const TAccess*>& dumps = Dumps(2);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = DifferenceText(CompareImages(dumps), dumps);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes_of_text"] = static_cast<double>(size);
    state.SetBytesProcessed(state.iterations() * std::int64_t{DumpSize});
}
BENCHMARK(BM_CompareTwoRamDumpsAsText)->Unit(benchmark::kMillisecond);

void BM_CompareThreeRamDumps(benchmark::State& state) {
    const std::vector<const TAccess*>& dumps = Dumps(3);
    std::size_t runs = 0;
    for (auto _ : state) {
        const std::vector<TDifference> differences = CompareImages(dumps);
        runs = differences.size();
        benchmark::DoNotOptimize(differences.data());
    }
    state.counters["runs"] = static_cast<double>(runs);
    state.SetBytesProcessed(state.iterations() * std::int64_t{DumpSize});
}
BENCHMARK(BM_CompareThreeRamDumps)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
