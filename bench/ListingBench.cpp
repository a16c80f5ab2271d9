// The heaviest job the program has: the listing of a full 2,000,000-byte image of random
// words, written to a file as "Save Assembly" writes it, and to /dev/null to show what
// building the lines costs without the disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "image/AcFile.h"
#include "listing/Listing.h"
#include "r3000/DecodingOptions.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"

namespace kelpo {
namespace {

constexpr std::uint32_t ImageSize = 2'000'000;

// One random image for all runs, loaded through the raw file load.
const TAcFile& RandomImage() {
    static const std::unique_ptr<TAcFile> image = [] {
        const std::filesystem::path name =
            std::filesystem::temp_directory_path() / "kelpo-listing-bench.bin";
        std::mt19937 random(20261213);
        std::vector<std::uint32_t> words(ImageSize / 4);
        for (std::uint32_t& word : words)
            word = random();
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), ImageSize);
        auto loaded = std::make_unique<TAcFile>();
        loaded->LoadFromFile(name.string());
        std::filesystem::remove(name);
        return loaded;
    }();
    return *image;
}

void SetCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * (ImageSize / 4));
    state.SetBytesProcessed(state.iterations() * ImageSize);
}

void BM_SaveListingToFile(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    const std::string name =
        (std::filesystem::temp_directory_path() / "kelpo-listing-bench.txt").string();
    TR3000 decoder;
    for (auto _ : state)
        SaveListing(name, image, decoder, 0);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(name));
    std::filesystem::remove(name);
    SetCounters(state);
}
BENCHMARK(BM_SaveListingToFile)->Unit(benchmark::kMillisecond);

void BM_WriteListingToNull(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TR3000 decoder;
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite("/dev/null");
        WriteListing(out, image, decoder, 0);
        out.Close();
    }
    SetCounters(state);
}
BENCHMARK(BM_WriteListingToNull)->Unit(benchmark::kMillisecond);

// The same listing with every PlayStation option on: what the annotations add to it.
void BM_WriteListingToNullWithEveryOption(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TR3000 decoder;
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite("/dev/null");
        WriteListing(out, image, decoder, 0, psx);
        out.Close();
    }
    SetCounters(state);
}
BENCHMARK(BM_WriteListingToNullWithEveryOption)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
