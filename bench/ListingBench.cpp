// The heaviest job the program has: the listing of a full 2,000,000-byte image of random
// words, written to a file as "Save Assembly" writes it, and to /dev/null to show what
// building the lines costs without the disk. Then the listing of a 1.5 MB PS-X EXE with no
// names, its ten header names, and 50,000 names, which shows what a symbol lookup per line
// costs once a program's map file has been brought in.
// The first three on one thread and on two.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "analysis/listing/Listing.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/R3000.h"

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

// The CPU time is the process's and the time the wall clock's, in milliseconds.
void InMilliseconds(benchmark::internal::Benchmark* benchmark) {
    benchmark->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_SaveListingToFile(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    const std::string name =
        (std::filesystem::temp_directory_path() / "kelpo-listing-bench.txt").string();
    TR3000 decoder;
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite(name);
        WriteListing(out, image, decoder, 0, {});
        out.Close();
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(name));
    std::filesystem::remove(name);
    SetCounters(state);
}
BENCHMARK(BM_SaveListingToFile)->Apply(InMilliseconds);

void BM_WriteListingToNull(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TR3000 decoder;
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite("/dev/null");
        WriteListing(out, image, decoder, 0, {});
        out.Close();
    }
    SetCounters(state);
}
BENCHMARK(BM_WriteListingToNull)->Apply(InMilliseconds);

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
BENCHMARK(BM_WriteListingToNullWithEveryOption)->Apply(InMilliseconds);

constexpr std::uint32_t ExeLoadAddress = 0x80010000;
constexpr std::uint32_t ExeTextSize = 1'536'000;

// The words of the 1.5 MB text segment, random but the same for every image.
std::vector<std::uint8_t> ExeText() {
    std::mt19937 random(20261214);
    std::vector<std::uint8_t> text(ExeTextSize);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const std::uint32_t word = random();
        for (std::size_t k = 0; k < 4; ++k)
            text[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    return text;
}

// The text segment alone as a raw file (no symbols), or as a PS-X EXE (ten header
// symbols) with extra names at random words of the text, added in random order.
std::unique_ptr<TAccess> ExeImage(std::int64_t symbols) {
    const std::filesystem::path name =
        std::filesystem::temp_directory_path() / "kelpo-listing-bench.exe";
    const std::vector<std::uint8_t> text = ExeText();
    std::vector<std::uint8_t> file;
    std::unique_ptr<TAccess> image;
    if (symbols == 0) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(text.data()), ExeTextSize);
        auto raw = std::make_unique<TAcFile>();
        raw->LoadFromFile(name.string());
        image = std::move(raw);
    } else {
        file.assign(2048, 0);
        auto put = [&file](std::size_t offset, std::uint32_t value) {
            for (std::size_t k = 0; k < 4; ++k)
                file[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
        };
        put(0x10, ExeLoadAddress);
        put(0x18, ExeLoadAddress);
        put(0x1C, ExeTextSize);
        put(0x30, 0x801FFF00);
        file.insert(file.end(), text.begin(), text.end());
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        auto psx = std::make_unique<TAcFilePSE>();
        psx->LoadFromFile(name.string());
        std::mt19937 random(7);
        for (std::int64_t i = 10; i < symbols; ++i) {
            const std::uint32_t address = ExeLoadAddress + 4 * (random() % (ExeTextSize / 4));
            psx->Symbols.Add(address,
                             "func_" + std::to_string(i) + (i % 3 ? "" : "_with_long_tail"),
                             "game.map:" + std::to_string(i), TSymbolRank::Imported);
        }
        image = std::move(psx);
    }
    std::filesystem::remove(name);
    return image;
}

void BM_ListingWithSymbols(benchmark::State& state) {
    const std::unique_ptr<TAccess> image = ExeImage(state.range(0));
    TR3000 decoder;
    // The first lookup after the names were added indexes them; that is the import's cost.
    image->Symbols.FindSymbol(0);
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite("/dev/null");
        WriteListing(out, *image, decoder, 0);
        out.Close();
    }
    state.SetItemsProcessed(state.iterations() * (ExeTextSize / 4));
}
BENCHMARK(BM_ListingWithSymbols)->Arg(0)->Arg(10)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The same with 50,000 imported names, and as many of the user's own names and comments as
// the argument says, at random words: what a listing of a studied program costs.
void BM_ListingWithOwnNames(benchmark::State& state) {
    const std::unique_ptr<TAccess> image = ExeImage(50'000);
    std::mt19937 random(11);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const std::uint32_t address = ExeLoadAddress + 4 * (random() % (ExeTextSize / 4));
        (void)image->UserNames.SetName(address, "own_" + std::to_string(i));
        (void)image->UserNames.SetComment(address + 4,
                                          "a comment of the user's, number " + std::to_string(i));
    }
    TR3000 decoder;
    image->Symbols.FindSymbol(0);
    for (auto _ : state) {
        TTextFileWriter out;
        out.Rewrite("/dev/null");
        WriteListing(out, *image, decoder, 0);
        out.Close();
    }
    state.SetItemsProcessed(state.iterations() * (ExeTextSize / 4));
}
BENCHMARK(BM_ListingWithOwnNames)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
