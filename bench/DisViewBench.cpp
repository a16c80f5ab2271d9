// One full drawing of the disassembly window: every visible line read, decoded and drawn
// into the off-screen bitmap, then copied to the window. Run offscreen, at the design size
// and with a 536 x 3000 view area.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QTest>
#include <memory>
#include <random>
#include <vector>

#include "windows/disview/FormDisAss.h"
#include "windows/disview/SymbolRows.h"
#include "windows/disview/model/DisLayout.h"
#include "RandomExe.h"

namespace kelpo {
namespace {

constexpr std::uint32_t LoadAddress = RandomExeLoad;
constexpr std::uint32_t TextSize = RandomExeTextSize;

std::shared_ptr<TAccess> RandomExe() {
    return kelpo::RandomExe(20261213);
}

void FullPaint(benchmark::State& state) {
    const int viewHeight = static_cast<int>(state.range(0));
    TFormDis form(nullptr);
    form.Image = RandomExe();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("window not shown");
    form.Client->resize(536 + disview::ScrollBarWidth, disview::ViewTop + viewHeight);
    QCoreApplication::processEvents();
    // Start in the middle of the image, so every line is in range.
    form.View.CurrentAddress = LoadAddress + TextSize / 2;
    for (auto _ : state) {
        form.FormPaint();
        // A different page each time, as keys and scrolling bring.
        form.View.CurrentAddress += 4;
    }
    state.counters["lines"] = form.View.LineCount;
    state.counters["links"] = form.View.HotSpotCount;
    state.SetItemsProcessed(state.iterations() * form.View.LineCount);
}
BENCHMARK(FullPaint)->Arg(360)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same over an image with 50,000 imported names, 5,000 of the user's own names and
// 5,000 comments, all at random words of the image: most lines have a name, one in
// thirteen a comment.
std::shared_ptr<TAccess> NamedExe() {
    std::shared_ptr<TAccess> image = RandomExe();
    std::mt19937 random(20261214);
    const auto randomWord = [&] {
        return LoadAddress + 4 * static_cast<std::uint32_t>(random() % (TextSize / 4));
    };
    for (int i = 0; i < 50'000; ++i)
        image->Symbols.Add(randomWord(), "imported_" + std::to_string(i), "bench.map",
                           TSymbolRank::Imported);
    for (int i = 0; i < 5'000; ++i) {
        (void)image->UserNames.SetName(randomWord(), "mine_" + std::to_string(i));
        (void)image->UserNames.SetComment(randomWord(), "a comment of the user's own");
    }
    return image;
}

void FullPaintWithNames(benchmark::State& state) {
    const int viewHeight = static_cast<int>(state.range(0));
    TFormDis form(nullptr);
    form.Image = NamedExe();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("window not shown");
    form.Client->resize(536 + disview::ScrollBarWidth, disview::ViewTop + viewHeight);
    QCoreApplication::processEvents();
    form.View.CurrentAddress = LoadAddress + TextSize / 2;
    for (auto _ : state) {
        form.FormPaint();
        form.View.CurrentAddress += 4;
    }
    state.counters["lines"] = form.View.LineCount;
    state.SetItemsProcessed(state.iterations() * form.View.LineCount);
}
BENCHMARK(FullPaintWithNames)->Arg(360)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same names with every decoding option on: GTE words by name, each line annotated
// from the words around it, which the drawing moves along with the lines, and the program
// structure shown.
void FullPaintEveryOption(benchmark::State& state) {
    const int viewHeight = static_cast<int>(state.range(0));
    TFormDis form(nullptr);
    form.Image = NamedExe();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("window not shown");
    // A window starts with the options last chosen: those of an earlier repetition.
    for (QAction* option : form.ViewOptions1)
        if (!option->isChecked()) option->trigger();
    if (!form.Options.Gte || !form.Options.Names || !form.Options.Structure)
        state.SkipWithError("options not on");
    form.Client->resize(536 + disview::ScrollBarWidth, disview::ViewTop + viewHeight);
    QCoreApplication::processEvents();
    form.View.CurrentAddress = LoadAddress + TextSize / 2;
    // The structure is found on its own thread after the first drawing; the drawings timed
    // show it (its names, data words and function rules).
    form.FormPaint();
    while (form.Structure->Current() == nullptr)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    for (auto _ : state) {
        form.FormPaint();
        form.View.CurrentAddress += 4;
    }
    state.counters["lines"] = form.View.LineCount;
    state.SetItemsProcessed(state.iterations() * form.View.LineCount);
}
BENCHMARK(FullPaintEveryOption)->Arg(360)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The symbol table window's rows over 100,000 imported names: made again (after a load of
// symbols or a name given), and narrowed by a filter as a key is typed into it.
std::shared_ptr<TAccess> ManyNames() {
    std::shared_ptr<TAccess> image = RandomExe();
    for (std::uint32_t i = 0; i < 100'000; ++i)
        image->Symbols.Add(LoadAddress + 4 * i, "function_" + std::to_string(i), "bench.map:1",
                           TSymbolRank::Imported);
    return image;
}

void SymbolRowsRefresh(benchmark::State& state) {
    const std::shared_ptr<TAccess> image = ManyNames();
    TSymbolRows rows(image);
    for (auto _ : state)
        rows.Refresh();
    state.SetItemsProcessed(state.iterations() * rows.rowCount());
}
BENCHMARK(SymbolRowsRefresh)->Unit(benchmark::kMillisecond);

void SymbolRowsFilter(benchmark::State& state) {
    const std::shared_ptr<TAccess> image = ManyNames();
    TSymbolRows rows(image);
    bool longer = false;
    for (auto _ : state) {
        // One more letter typed, or taken back: "N_12" matches 1,111 names, "N_1" 11,111,
        // letters compared without regard to case.
        rows.SetFilter(longer ? QStringLiteral("N_12") : QStringLiteral("N_1"));
        longer = !longer;
    }
}
BENCHMARK(SymbolRowsFilter)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
