// Find All over a 256 KiB PS-X EXE of random words: the search for every line that holds
// "a" (more than the 10,000 listed), and its list window opened and drawn once with the
// first 10,000 listing lines (goal: at most 100 ms after the search), run offscreen.

#include <benchmark/benchmark.h>

#include <QListView>
#include <QTest>
#include <memory>
#include <vector>

#include "analysis/listing/Listing.h"
#include "analysis/search/FindAll.h"
#include "r3000/decoder/R3000.h"
#include "windows/shell/FormPlaces.h"
#include "RandomExe.h"

namespace kelpo {
namespace {

constexpr std::uint32_t LoadAddress = RandomExeLoad;

std::shared_ptr<TAccess> RandomExe() {
    return kelpo::RandomExe(20261215);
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
