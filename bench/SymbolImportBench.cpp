// Bringing in a program's map file: a linker map of 100,000 name lines (50,000 names in
// each of its two lists), read from a file, told apart from the other formats, read,
// applied to an image and indexed by the first lookup, as "Load Symbols" does before the
// view draws again. Goal: at most 150 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/hextext/HexText.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AcMemory.h"

namespace kelpo {
namespace {

constexpr int MapNames = 50'000;

// " 80010000 main" and a line end.
void AppendLine(std::string& text, std::uint32_t address, const std::string& symbol) {
    text += ' ';
    text += HexText8(address);
    text += ' ';
    text += symbol;
    text += "\r\n";
}

// The map file's text, with names like a C program's at random addresses of a 1.5 MB
// program.
const std::string& MapText() {
    static const std::string mapText = [] {
        std::mt19937 random(3);
        std::vector<std::pair<std::uint32_t, std::string>> names;
        for (int i = 0; i < MapNames; ++i) {
            std::string name = i % 4 ? "func_" : "g_table_of_things_";
            name += std::to_string(i);
            names.emplace_back(0x80010000 + 4 * (random() % 384'000), std::move(name));
        }
        std::string text = " Linking game.cpe\r\n\r\n"
                           "    Start     Stop   Length      Obj Group            Section name\r\n"
                           " 80010000 8017EFFF 0016F000 80010000 text             .text\r\n\r\n"
                           "  Address  Names alphabetically\r\n";
        std::sort(names.begin(), names.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [address, symbol] : names)
            AppendLine(text, address, symbol);
        text += "\r\n  Address  Names in address order\r\n";
        std::sort(names.begin(), names.end());
        for (const auto& [address, symbol] : names)
            AppendLine(text, address, symbol);
        text += "\r\nProgram entry point : 80010000\r\n";
        return text;
    }();
    return mapText;
}

void BM_ImportMapFile(benchmark::State& state) {
    const std::string file =
        (std::filesystem::temp_directory_path() / "kelpo-symbol-bench.map").string();
    std::ofstream(file, std::ios::binary) << MapText();
    for (auto _ : state) {
        state.PauseTiming();
        auto image = std::make_unique<TAcMemory>();
        state.ResumeTiming();
        const TImportOutcome outcome = ImportSymbolFile(*image, file);
        benchmark::DoNotOptimize(image->Symbols.FindSymbol(0x80010000));
        if (outcome.Names != MapNames) state.SkipWithError(outcome.Message.c_str());
        // Releasing the table is not part of the import.
        state.PauseTiming();
        image.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * MapNames);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ImportMapFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
