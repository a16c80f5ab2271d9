// A game disc of 70 or 700 MB, written sparse (only the volume descriptor, the folders,
// SYSTEM.CNF and the boot executable hold bytes), as a .iso and as raw MODE2 sectors with a
// CUE sheet: the file list (opening the disc: volume descriptor, 32 folders, 3,012 files and
// SYSTEM.CNF; goal at most 50 ms), and the boot executable's 1.5 MiB read (goal at most
// 30 ms), read alone and loaded as an image the way both programs load a disc (detected by
// content, opened, the executable copied aside and loaded). The bytes allocated per open are
// counted: both sizes list the same entries, and the bytes do not follow the image's size.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "AllocatedBytes.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/loading/ImageKind.h"
#include "image/kinds/Access.h"
#include "support/IsoBuilder.h"

namespace kelpo {
namespace {

constexpr std::uint32_t BootBytes = 1536 * 1024;

// The image's name for a size in MB and a form (0: .iso, 1: .cue with raw sectors).
const std::string& Image(int megabytes, int form) {
    static std::map<std::pair<int, int>, std::string> names;
    const auto key = std::make_pair(megabytes, form);
    if (const auto found = names.find(key); found != names.end()) return found->second;

    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF",
                    {'B', 'O', 'O', 'T', ' ', '=', ' ', 'c', 'd', 'r', 'o', 'm', ':',  '\\', 'S',
                     'L', 'U', 'S', '_', '0', '1', '2', '.', '3', '4', ';', '1', '\r', '\n'});
    std::vector<std::uint8_t> boot(BootBytes);
    for (std::size_t i = 0; i < boot.size(); ++i)
        boot[i] = static_cast<std::uint8_t>(i * 7);
    builder.AddFile("SLUS_012.34", std::move(boot));
    std::uint64_t used = BootBytes;
    for (int folder = 0; folder < 30; ++folder) {
        const std::string name = "DATA" + std::to_string(folder);
        builder.AddFolder(name);
        for (int file = 0; file < 100; ++file) {
            builder.AddHole(name + "/F" + std::to_string(file) + ".BIN", 20000);
            used += 20480;
        }
    }
    // Ten streams fill the rest: both sizes list the same entries.
    builder.AddFolder("MOVIE");
    const std::uint64_t total = static_cast<std::uint64_t>(megabytes) << 20;
    for (int movie = 0; movie < 10; ++movie)
        builder.AddHole("MOVIE/M" + std::to_string(movie) + ".STR",
                        static_cast<std::uint32_t>((total - used) / 10));
    const testing::TIsoImage image = builder.Build();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = (folder / ("kelpo-disc-bench-" + std::to_string(megabytes))).string();
    static const bool removed = [] {
        std::atexit([] {
            for (const int size : {70, 700})
                for (const char* suffix : {".iso", ".bin", ".cue"})
                    std::filesystem::remove(std::filesystem::temp_directory_path() /
                                            ("kelpo-disc-bench-" + std::to_string(size) + suffix));
        });
        return true;
    }();
    static_cast<void>(removed);
    if (form == 0) {
        image.WriteIso(stem + ".iso");
        return names[key] = stem + ".iso";
    }
    image.WriteRaw(stem + ".bin");
    const std::string sheet = "FILE \"" + std::filesystem::path(stem + ".bin").filename().string() +
                              "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    std::FILE* file = std::fopen((stem + ".cue").c_str(), "w");
    std::fputs(sheet.c_str(), file);
    std::fclose(file);
    return names[key] = stem + ".cue";
}

void FileList(benchmark::State& state) {
    const std::string& name =
        Image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t allocated = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocatedBytes();
        TDisc disc;
        if (!disc.Open(name).empty() || !disc.Problems().empty() || disc.BootEntry() == nullptr)
            state.SkipWithError("the disc does not open cleanly");
        entries = disc.Entries().size();
        allocated = bench::AllocatedBytes() - before;
        benchmark::DoNotOptimize(disc);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["allocated_bytes"] = static_cast<double>(allocated);
}
BENCHMARK(FileList)
    ->ArgsProduct({{70, 700}, {0, 1}})
    ->ArgNames({"MB", "cue"})
    ->Unit(benchmark::kMillisecond);

void BootExecutable(benchmark::State& state) {
    const std::string& name =
        Image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TDisc disc;
    if (!disc.Open(name).empty()) state.SkipWithError("the disc does not open");
    std::size_t allocated = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocatedBytes();
        std::vector<std::uint8_t> bytes;
        if (!ReadDiscFile(disc.Sectors(), *disc.BootEntry(), TDiscReading::Code, 2'000'000, bytes)
                 .empty() ||
            bytes.size() != BootBytes)
            state.SkipWithError("the boot executable cannot be read");
        allocated = bench::AllocatedBytes() - before;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["allocated_bytes"] = static_cast<double>(allocated);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BootBytes);
}
BENCHMARK(BootExecutable)
    ->ArgsProduct({{70, 700}, {0, 1}})
    ->ArgNames({"MB", "cue"})
    ->Unit(benchmark::kMillisecond);

// kelpo-list IMAGE and kelpo IMAGE: from the file's name to the boot executable's image.
void BootImage(benchmark::State& state) {
    const std::string& name =
        Image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const std::unique_ptr<TAccess> image = LoadImageFile(name, TImageKind::Detect);
        if (image->Failed || image->HighAddress - image->LowAddress != BootBytes)
            state.SkipWithError("the boot executable does not load");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BootImage)
    ->ArgsProduct({{70, 700}, {0, 1}})
    ->ArgNames({"MB", "cue"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
