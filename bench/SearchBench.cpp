// Searches that find nothing over a 2,000,000-byte image of random words, so that the whole
// image is read: bytes (exact and with "??"), text (with and without case) and an
// instruction (without options, and with every option, as a disassembly window set so
// searches). Goals: at most 10 ms for bytes or text, 60 ms for an instruction. Then the
// cross-reference index built over the same image (goal: at most 80 ms) and a question
// asked of it once built.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "analysis/search/Search.h"
#include "analysis/xrefs/XrefIndex.h"
#include "image/kinds/AcFile.h"

namespace kelpo {
namespace {

constexpr std::uint32_t ImageSize = 2'000'000;

const TAcFile& RandomImage() {
    static const std::unique_ptr<TAcFile> image = [] {
        const std::filesystem::path name =
            std::filesystem::temp_directory_path() / "kelpo-search-bench.bin";
        std::mt19937 random(20261214);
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

void SearchNothing(benchmark::State& state, TSearchKind kind, const char* text, bool ignoreCase,
                   TDecodingOptions options = {}) {
    const TAcFile& image = RandomImage();
    const TPatternReading read = ReadSearchPattern(kind, text, ignoreCase);
    if (!read.Pattern) {
        state.SkipWithError(read.Problem.c_str());
        return;
    }
    // From the middle: the search runs to the end, then round from the start.
    const TSearchRequest request{ImageSize / 2, TSearchDirection::Next, 0, options};
    for (auto _ : state) {
        const std::optional<std::uint32_t> hit = FindInImage(image, *read.Pattern, request);
        if (hit) state.SkipWithError("the pattern was found");
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * ImageSize);
}

void BM_FindBytes(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Bytes, "DE AD BE EF 01 23 45 67", false);
}
BENCHMARK(BM_FindBytes)->Unit(benchmark::kMillisecond);

void BM_FindBytesWithAnyByte(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Bytes, "27 BD ?? ?? 01 23 ?? 67", false);
}
BENCHMARK(BM_FindBytesWithAnyByte)->Unit(benchmark::kMillisecond);

void BM_FindBytesGoingDown(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    const TSearchPattern pattern = *ReadBytePattern("DE AD BE EF 01 23 45 67").Pattern;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FindInImage(image, pattern, {ImageSize / 2, TSearchDirection::Previous, 0, {}}));
    state.SetBytesProcessed(state.iterations() * ImageSize);
}
BENCHMARK(BM_FindBytesGoingDown)->Unit(benchmark::kMillisecond);

void BM_FindText(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Text, "Not in this image", false);
}
BENCHMARK(BM_FindText)->Unit(benchmark::kMillisecond);

void BM_FindTextIgnoringCase(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Text, "Not in this image", true);
}
BENCHMARK(BM_FindTextIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_FindInstruction(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Instruction, "jal 0x00000000", false);
}
BENCHMARK(BM_FindInstruction)->Unit(benchmark::kMillisecond);

void BM_FindInstructionWithEveryOption(benchmark::State& state) {
    SearchNothing(state, TSearchKind::Instruction, "jal 0x00000000", false,
                  {.Gte = true, .Bios = true, .Pairs = true, .Names = true});
}
BENCHMARK(BM_FindInstructionWithEveryOption)->Unit(benchmark::kMillisecond);

void BM_BuildXrefIndex(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TXrefIndex index;
    for (auto _ : state)
        index.Build(image, false);
    state.counters["references"] = static_cast<double>(index.Size());
    state.SetItemsProcessed(state.iterations() * (ImageSize / 4));
}
BENCHMARK(BM_BuildXrefIndex)->Unit(benchmark::kMillisecond);

void BM_BuildXrefIndexWithGte(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TXrefIndex index;
    for (auto _ : state)
        index.Build(image, true);
    state.SetItemsProcessed(state.iterations() * (ImageSize / 4));
}
BENCHMARK(BM_BuildXrefIndexWithGte)->Unit(benchmark::kMillisecond);

// Once built: what X costs.
void BM_ReferencesTo(benchmark::State& state) {
    const TAcFile& image = RandomImage();
    TXrefIndex index;
    index.Update(image, false);
    std::uint32_t address = 0;
    for (auto _ : state) {
        index.Update(image, false);
        benchmark::DoNotOptimize(index.ReferencesTo(address));
        address += 4;
    }
}
BENCHMARK(BM_ReferencesTo)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelpo
