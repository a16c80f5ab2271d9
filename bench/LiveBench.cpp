// The live link over loopback against the tests' fake stub: a whole 2 MiB refresh of the
// live image (registers, then every part applied on the calling thread), the same read by
// the bare client, and a step until its registers are back on the calling thread, alone
// and with the visible bytes read after it. Times are wall-clock (the work is on the
// worker thread and in the stub); CPU time is the calling thread's alone.

#include <benchmark/benchmark.h>

#include "formats/live/AcLive.h"
#include "support/FakeGdbStub.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;
using testing::TFakeStubBehaviour;

constexpr std::uint32_t Base = LiveDefaultAddress;
constexpr std::uint32_t Size = LiveDefaultSize;

// Memory shaped like a running game's: code and data words, with runs of zeros between.
std::vector<std::uint8_t> GameLikeMemory() {
    std::vector<std::uint8_t> bytes(Size);
    std::uint32_t state = 20261214;
    for (std::uint32_t i = 0; i < Size; i += 4) {
        state = state * 1664525 + 1013904223;
        const bool zero = (i / 4096) % 4 == 3 || (state >> 28) < 3;
        for (std::uint32_t b = 0; b < 4; ++b)
            bytes[i + b] = zero ? 0 : static_cast<std::uint8_t>(state >> (8 * b));
    }
    return bytes;
}

TFakeStubBehaviour Stub(std::size_t packetSize) {
    TFakeStubBehaviour behaviour;
    behaviour.PacketSize = packetSize;
    return behaviour;
}

void LiveRefresh(benchmark::State& state) {
    TFakeGdbStub stub(Base, Size, Stub(static_cast<std::size_t>(state.range(0))));
    stub.SetMemory(Base, GameLikeMemory());
    TAcLive image(stub.Endpoint(), Base, Size);
    std::string problem;
    image.Notices.Problem = [&](const std::string& text) { problem = text; };
    image.AskFirst({Base + 0x10000, 0x1000});
    image.Load();
    image.Settle(std::chrono::seconds(10));
    for (auto _ : state) {
        image.Load();
        if (!image.Settle(std::chrono::seconds(10)) || !problem.empty()) {
            state.SkipWithError(problem.empty() ? "no end" : problem.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
BENCHMARK(LiveRefresh)->Arg(0x4000)->Arg(0x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ClientRead(benchmark::State& state) {
    TFakeGdbStub stub(Base, Size, Stub(static_cast<std::size_t>(state.range(0))));
    stub.SetMemory(Base, GameLikeMemory());
    TGdbClient client;
    if (!client.Connect(stub.Endpoint()).empty()) state.SkipWithError("no connection");
    std::vector<std::uint8_t> bytes(Size);
    for (auto _ : state) {
        if (!client.ReadMemory(Base, bytes).empty()) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
BENCHMARK(ClientRead)->Arg(0x4000)->Arg(0x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A step, until the stop's registers are in the image on the calling thread.
void LiveStep(benchmark::State& state) {
    TFakeGdbStub stub(Base, Size);
    TAcLive image(stub.Endpoint(), Base, Size);
    image.AutoRefresh = false;
    image.Load();
    image.Settle(std::chrono::seconds(10));
    bool back = false;
    image.Notices.RegistersChanged = [&](const TGdbRegisters&) { back = true; };
    for (auto _ : state) {
        back = false;
        image.Step();
        while (!back) {
            image.WaitForArrivals(std::chrono::seconds(1));
            image.TakeArrivals();
        }
    }
}
BENCHMARK(LiveStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A step with the refresh that follows it, until the registers and the bytes a window shows
// (4 KiB around the program counter) are in the image; the rest of the refresh then ends
// before the next step.
void LiveStepAndVisibleBytes(benchmark::State& state) {
    TFakeGdbStub stub(Base, Size);
    stub.SetMemory(Base, GameLikeMemory());
    TAcLive image(stub.Endpoint(), Base, Size);
    image.AskFirst({Base, 0x1000});
    image.Load();
    image.Settle(std::chrono::seconds(10));
    bool shown = false;
    image.Notices.BytesChanged = [&](TAddressSpan) { shown = true; };
    for (auto _ : state) {
        shown = false;
        image.Step();
        while (!shown) {
            image.WaitForArrivals(std::chrono::seconds(1));
            image.TakeArrivals();
        }
        state.PauseTiming();
        image.Settle(std::chrono::seconds(10));
        state.ResumeTiming();
    }
}
BENCHMARK(LiveStepAndVisibleBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace kelpo
