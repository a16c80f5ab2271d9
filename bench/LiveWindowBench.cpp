// A step from the disassembly window over a live 2 MiB image, against the tests' fake stub
// over loopback: Debug -> Step (F7) until the stop's registers are in, the view has gone to
// the new PC, and the refresh's first part (the lines shown) has been drawn. Then a whole
// Refresh (F5) until the last part is drawn. Run offscreen, at the design size.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "formats/live/AcLive.h"
#include "support/FakeGdbStub.h"
#include "windows/disview/FormDisAss.h"
#include "windows/live/LiveFaces.h"
#include "windows/live/LiveLink.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;

constexpr std::uint32_t Base = LiveDefaultAddress;
constexpr std::uint32_t Size = LiveDefaultSize;

std::vector<std::uint8_t> Code() {
    std::vector<std::uint8_t> bytes(Size);
    std::uint32_t state = 20261215;
    for (std::uint32_t i = 0; i < Size; i += 4) {
        state = state * 1664525 + 1013904223;
        for (std::uint32_t b = 0; b < 4; ++b)
            bytes[i + b] = (i / 4096) % 4 == 3 ? 0 : static_cast<std::uint8_t>(state >> (8 * b));
    }
    return bytes;
}

struct TLiveWindow {
    TFakeGdbStub Stub{Base, Size};
    std::shared_ptr<TAcLive> Image;
    std::shared_ptr<TLiveLink> Link;
    std::unique_ptr<TFormDis> Form;
    TDisLiveFace* Face = nullptr;
    // Pieces of refreshes drawn since last cleared.
    int Drawn = 0;

    TLiveWindow() {
        Stub.SetMemory(Base, Code());
        Image = std::make_shared<TAcLive>(Stub.Endpoint(), Base, Size);
        Link = TLiveLink::Make(Image);
        Form = std::make_unique<TFormDis>(nullptr);
        Form->Image = Image;
        Form->FileName = Image->Name();
        Face = new TDisLiveFace(Form.get(), Link);
        // The window draws each part as it is applied (its change notice comes first).
        Image->Notices.BytesChanged = [this](TAddressSpan) { ++Drawn; };
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get())) std::abort();
        Link->Refresh({Base, 0});
        Settle();
    }
    void Settle() {
        while (Image->Refreshing() || Image->WritesUnderWay() > 0 || Image->Registers().Values.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

void LiveWindowStep(benchmark::State& state) {
    TLiveWindow live;
    for (auto _ : state) {
        const std::uint32_t next = *live.Link->Pc() + 4;
        live.Drawn = 0;
        live.Face->Step1->trigger();
        while (live.Form->View.CurrentAddress != next || live.Drawn == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.PauseTiming();
        live.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(LiveWindowStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void LiveWindowRefresh(benchmark::State& state) {
    TLiveWindow live;
    for (auto _ : state) {
        live.Face->Refresh1->trigger();
        live.Settle();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
BENCHMARK(LiveWindowRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kelpo
