// Find All over a 256 KiB PS-X EXE of random words: the search for every line that holds
// "a" (more than the 10,000 listed), and its list window opened and drawn once with the
// first 10,000 listing lines (goal: at most 100 ms after the search), run offscreen.

#include <benchmark/benchmark.h>

#include <QListView>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "analysis/listing/Listing.h"
#include "analysis/search/FindAll.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/R3000.h"
#include "windows/shell/FormPlaces.h"

namespace kelpo {
namespace {

constexpr std::uint32_t LoadAddress = 0x80010000;
constexpr std::uint32_t TextSize = 0x40000;

std::shared_ptr<TAccess> RandomExe() {
    const std::filesystem::path name =
        std::filesystem::temp_directory_path() / "kelpo-find-all-bench.exe";
    std::vector<std::uint8_t> bytes(2048 + TextSize, 0);
    auto put = [&bytes](std::size_t offset, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[offset + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(value >> (8 * k));
    };
    std::memcpy(bytes.data(), "PS-X EXE", 8);
    put(0x10, LoadAddress);
    put(0x18, LoadAddress);
    put(0x1C, TextSize);
    std::mt19937 random(20261215);
    for (std::size_t offset = 2048; offset < bytes.size(); offset += 4)
        put(offset, static_cast<std::uint32_t>(random()));
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto image = std::make_shared<TAcFilePSE>();
    image->LoadFromFile(name.string());
    std::filesystem::remove(name);
    return image;
}

TSearchPattern LinesWithA() {
    return *ReadSearchPattern(TSearchKind::Instruction, "a", false).Pattern;
}

void FindAllSearch(benchmark::State& state) {
    const std::shared_ptr<TAccess> image = RandomExe();
    const TSearchPattern pattern = LinesWithA();
    std::size_t hits = 0;
    for (auto _ : state) {
        const TAllHits all =
            FindAllInImage(*image, pattern, {0, TSearchDirection::Next, LoadAddress, {}});
        hits = all.Hits.size();
        benchmark::DoNotOptimize(all.Hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(FindAllSearch)->Unit(benchmark::kMillisecond);

// From the hits found to the list on screen with its first lines drawn, as Find All opens
// it: the rows are the disassembly window's listing lines.
void FindAllListOpen(benchmark::State& state) {
    const std::shared_ptr<TAccess> image = RandomExe();
    const TAllHits all =
        FindAllInImage(*image, LinesWithA(), {0, TSearchDirection::Next, LoadAddress, {}});
    QWidget owner;
    for (auto _ : state) {
        auto* list = new TFormPlaces(&owner);
        list->Fill(QStringLiteral("Find All: 10,000 hits"), "More than 10,000 hits.",
                   all.Hits.size(), [&](std::size_t row) {
                       std::string line;
                       TR3000 decoder;
                       BuildListingLine(line, *image, decoder, all.Hits[row], {});
                       return line;
                   });
        list->show();
        if (!QTest::qWaitForWindowExposed(list)) state.SkipWithError("list not shown");
        // Drawn once, its visible lines written.
        list->Lines->viewport()->repaint();
        state.PauseTiming();
        delete list;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(all.Hits.size());
}
BENCHMARK(FindAllListOpen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
