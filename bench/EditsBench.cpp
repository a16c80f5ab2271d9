// Keeping the edits of the largest image, an 8 MiB RAM dump: loading it, finding whether
// anything is edited (what closing or quitting asks before it may discard), and building
// what Save As, the IPS export and the cheat code export write, with a thousand edits
// spread over the dump.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "image/edits/CheatCodes.h"
#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/EditAction.h"
#include "image/kinds/EditedBytes.h"

namespace kelpo {
namespace {

constexpr std::uint32_t DumpSize = RamDumpSizes[1];

// A dump of random words in the temporary folder, removed when the program ends.
struct TDumpFile {
    TDumpFile() {
        std::mt19937 random(20261214);
        std::vector<std::uint32_t> words(DumpSize / 4);
        for (std::uint32_t& word : words)
            word = random();
        std::ofstream(Name, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), DumpSize);
    }
    ~TDumpFile() { std::filesystem::remove(Name); }
    const std::string Name =
        (std::filesystem::temp_directory_path() / "kelpo-edits-bench.bin").string();
};

const std::string& DumpFile() {
    static const TDumpFile file;
    return file.Name;
}

// One dump for the runs that read it, with a thousand typed bytes when asked for.
TAcRamDump& Dump(bool edited) {
    static TAcRamDump* images[2] = {};
    TAcRamDump*& image = images[edited ? 1 : 0];
    if (!image) {
        image = new TAcRamDump;
        image->LoadFromFile(DumpFile());
        std::mt19937 random(15);
        for (int i = 0; edited && i < 1000; ++i) {
            const std::uint32_t address = RamDumpAddress + random() % DumpSize;
            const std::uint8_t value[] = {static_cast<std::uint8_t>(~image->ReadByte(address))};
            EditBytes(*image, address, value);
        }
    }
    return *image;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::int64_t{DumpSize});
}

void BM_LoadRamDump(benchmark::State& state) {
    DumpFile();
    for (auto _ : state) {
        TAcRamDump image;
        image.LoadFromFile(DumpFile());
        benchmark::DoNotOptimize(image.HighAddress);
    }
    SetBytes(state);
}
BENCHMARK(BM_LoadRamDump)->Unit(benchmark::kMillisecond);

void BM_HasEditsOfAnUneditedDump(benchmark::State& state) {
    const TAcRamDump& image = Dump(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(HasEdits(image));
    SetBytes(state);
}
BENCHMARK(BM_HasEditsOfAnUneditedDump)->Unit(benchmark::kMillisecond);

void BM_BuildSavedFile(benchmark::State& state) {
    const TAcRamDump& image = Dump(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSavedFile(image).Bytes.data());
    SetBytes(state);
}
BENCHMARK(BM_BuildSavedFile)->Unit(benchmark::kMillisecond);

void BM_BuildIpsPatch(benchmark::State& state) {
    const TAcRamDump& image = Dump(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildIpsPatch(image).Bytes.data());
    SetBytes(state);
}
BENCHMARK(BM_BuildIpsPatch)->Unit(benchmark::kMillisecond);

void BM_BuildCheatCodes(benchmark::State& state) {
    const TAcRamDump& image = Dump(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildCheatCodes(image).Bytes.data());
    SetBytes(state);
}
BENCHMARK(BM_BuildCheatCodes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
