// Decoding a full 2,000,000-byte image, 500,000 words, as the disassembly view and the
// listing export do: one decoder reused, DecodedText built for every word. Two buffers:
// random words, which reach every group and many unknown words, and a mix shaped like
// compiled PlayStation code, heavy in loads, stores, ADDIU and LUI; the mix also with
// every PlayStation option on (goal: at least 20 million words a second), and with the
// simplified mnemonics.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/hextext/HexText.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/Access.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

constexpr std::size_t WordCount = 2'000'000 / 4;

std::vector<std::uint32_t> RandomWords() {
    std::mt19937 random(20261213);
    std::vector<std::uint32_t> words(WordCount);
    for (std::uint32_t& word : words)
        word = random();
    return words;
}

// An instruction form with its share of the mix: fixed bits, and the bits left random.
struct TMixRow {
    unsigned Weight;
    std::uint32_t Fixed;
    std::uint32_t RandomBits;
};

constexpr TMixRow Mix[] = {
    {16, 0x8C000000, 0x03FFFFFF}, // LW
    {10, 0xAC000000, 0x03FFFFFF}, // SW
    {3, 0x90000000, 0x03FFFFFF},  // LBU
    {2, 0x94000000, 0x03FFFFFF},  // LHU
    {1, 0x84000000, 0x03FFFFFF},  // LH
    {2, 0xA0000000, 0x03FFFFFF},  // SB
    {1, 0xA4000000, 0x03FFFFFF},  // SH
    {14, 0x24000000, 0x03FFFFFF}, // ADDIU
    {5, 0x3C000000, 0x001FFFFF},  // LUI
    {2, 0x34000000, 0x03FFFFFF},  // ORI
    {2, 0x30000000, 0x03FFFFFF},  // ANDI
    {1, 0x28000000, 0x03FFFFFF},  // SLTI
    {8, 0x00000000, 0x00000000},  // NOOP
    {8, 0x00000021, 0x03FFF800},  // ADDU
    {3, 0x00000025, 0x03FFF800},  // OR
    {2, 0x00000023, 0x03FFF800},  // SUBU
    {2, 0x0000002B, 0x03FFF800},  // SLTU
    {4, 0x00000000, 0x001FFFC0},  // SLL
    {2, 0x00000002, 0x001FFFC0},  // SRL
    {1, 0x00000003, 0x001FFFC0},  // SRA
    {1, 0x00000018, 0x03FF0000},  // MULT
    {1, 0x00000012, 0x0000F800},  // MFLO
    {2, 0x03E00008, 0x00000000},  // JR ra
    {1, 0x0000F809, 0x03E00000},  // JALR ra
    {4, 0x0C000000, 0x03FFFFFF},  // JAL
    {1, 0x08000000, 0x03FFFFFF},  // J
    {3, 0x10000000, 0x03FFFFFF},  // BEQ
    {3, 0x14000000, 0x03FFFFFF},  // BNE
    {1, 0x18000000, 0x03E0FFFF},  // BLEZ
    {1, 0x1C000000, 0x03E0FFFF},  // BGTZ
    {1, 0x04000000, 0x03E0FFFF},  // BLTZ
    {1, 0x04010000, 0x03E0FFFF},  // BGEZ
    {2, 0x4A000000, 0x01FFFFFF},  // COP2, the geometry engine's commands
    {1, 0x48000000, 0x001FF800},  // MFC2
    {1, 0x48800000, 0x001FF800},  // MTC2
    {1, 0xC8000000, 0x03FFFFFF},  // LWC2
    {1, 0xE8000000, 0x03FFFFFF},  // SWC2
    {1, 0x40000000, 0x001FF800},  // MFC0
};

std::vector<std::uint32_t> MixedWords() {
    std::vector<unsigned> weights;
    for (const TMixRow& row : Mix)
        weights.push_back(row.Weight);
    std::mt19937 random(20261214);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::vector<std::uint32_t> words(WordCount);
    for (std::uint32_t& word : words) {
        const TMixRow& row = Mix[pick(random)];
        word = row.Fixed | (static_cast<std::uint32_t>(random()) & row.RandomBits);
    }
    return words;
}

void DecodeImage(benchmark::State& state, const std::vector<std::uint32_t>& words,
                 TDecodingOptions options = {}) {
    TR3000 decoder;
    decoder.Options = options;
    for (auto _ : state) {
        std::uint32_t address = 0x80010000;
        for (std::uint32_t word : words) {
            decoder.InstrAddress = address;
            decoder.InstrWord = word;
            decoder.Decode();
            benchmark::DoNotOptimize(decoder.DecodedText.data());
            benchmark::ClobberMemory();
            address += 4;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(words.size() * 4));
}

void RandomWordsImage(benchmark::State& state) {
    static const std::vector<std::uint32_t> words = RandomWords();
    DecodeImage(state, words);
}

void MixedCodeImage(benchmark::State& state) {
    static const std::vector<std::uint32_t> words = MixedWords();
    DecodeImage(state, words);
}

// The mix with the simplified mnemonics: a MOVE, LI, B, BEQZ or NOP written again.
void MixedCodeImageSimple(benchmark::State& state) {
    static const std::vector<std::uint32_t> words = MixedWords();
    DecodeImage(state, words, {.Simple = true});
}

// A raw image of the words, loaded from a file as the program loads one, with ten names as
// a PS-X EXE's header brings.
std::unique_ptr<TAcFile> ImageOf(const std::vector<std::uint32_t>& words) {
    const std::filesystem::path name =
        std::filesystem::temp_directory_path() / "kelpo-decoder-bench.bin";
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()),
               static_cast<std::streamsize>(words.size() * 4));
    auto image = std::make_unique<TAcFile>();
    image->LoadFromFile(name.string());
    std::filesystem::remove(name);
    for (std::uint32_t address = 0; address < 10 * 0x1000; address += 0x1000)
        image->Symbols.Add(address, "name" + std::to_string(address), "");
    return image;
}

// The words as an image that keeps them in memory and reads a byte without the data area's
// range tests: what reading the words around each line costs apart from decoding and
// annotating it.
class TMemoryImage : public TAccess {
public:
    explicit TMemoryImage(const std::vector<std::uint32_t>& words)
        : Bytes(reinterpret_cast<const std::uint8_t*>(words.data()),
                reinterpret_cast<const std::uint8_t*>(words.data()) + words.size() * 4) {
        LowAddress = 0;
        HighAddress = static_cast<std::uint32_t>(Bytes.size());
    }
    std::uint8_t ReadByte(std::uint32_t address) const override {
        return address < Bytes.size() ? Bytes[address] : 0;
    }
    void WriteByte(std::uint32_t, std::uint8_t) override {}
    bool IsModified(std::uint32_t) const override { return false; }
    void Load() override {}
    void Save() override {}
    void PutByte(std::uint32_t, std::uint8_t, bool) override {}
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address;
    }
    TAddressSpan HeldAddresses() const override {
        return {0, static_cast<std::uint32_t>(Bytes.size())};
    }

private:
    std::vector<std::uint8_t> Bytes;
};

// The mix with every PlayStation option on, as the listing decodes it: the words come
// from the image through a window moved along the lines, the decoder names the GTE's
// commands and registers, and each line gets its annotation from the window and the
// symbols.
void DecodeWithEveryOption(benchmark::State& state, const TAccess& image, std::size_t wordCount) {
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    TR3000 decoder;
    decoder.Options = psx;
    TCodeWindow code;
    std::string annotation;
    annotation.reserve(128);
    for (auto _ : state) {
        code.Load(image, 0);
        for (std::size_t line = 0; line < wordCount; ++line) {
            decoder.InstrAddress = code.Address();
            decoder.InstrWord = code.Word(0);
            decoder.Decode();
            annotation.clear();
            AppendAnnotation(annotation, image, code, decoder, psx);
            benchmark::DoNotOptimize(decoder.DecodedText.data());
            benchmark::DoNotOptimize(annotation.data());
            benchmark::ClobberMemory();
            code.Next(image);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(wordCount));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(wordCount * 4));
}

// Through the raw file image the program loads.
void MixedCodeWithEveryOption(benchmark::State& state) {
    static const std::vector<std::uint32_t> words = MixedWords();
    static const std::unique_ptr<TAcFile> image = ImageOf(words);
    DecodeWithEveryOption(state, *image, words.size());
}

void MixedCodeWithEveryOptionFromMemory(benchmark::State& state) {
    static const std::vector<std::uint32_t> words = MixedWords();
    static const std::unique_ptr<TMemoryImage> image = [] {
        auto memory = std::make_unique<TMemoryImage>(words);
        for (std::uint32_t address = 0; address < 10 * 0x1000; address += 0x1000)
            memory->Symbols.Add(address, "name" + std::to_string(address), "");
        return memory;
    }();
    DecodeWithEveryOption(state, *image, words.size());
}

// What the table look-up of the register-format group spares: the selection alone, for the
// function codes of 500,000 words, by IntToBin and the 28 pattern comparisons in order.
void SpecialSelectionByPatterns(benchmark::State& state) {
    static const char* const Patterns[] = {
        "100000", "100001", "100100", "001101", "011010", "011011", "001001",
        "001000", "010000", "010010", "010001", "010011", "011000", "011001",
        "100111", "100101", "000000", "000100", "101010", "101011", "000011",
        "000111", "000010", "000110", "100010", "100011", "100110", "001100"};
    static const std::vector<std::uint32_t> words = RandomWords();
    for (auto _ : state) {
        for (std::uint32_t word : words) {
            const std::string bits = IntToBin(static_cast<std::int32_t>(word & 0x3F), 6);
            int match = -1;
            for (int row = 0; row < 28; ++row) {
                if (bits == Patterns[row]) match = row;
            }
            benchmark::DoNotOptimize(match);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}

BENCHMARK(RandomWordsImage)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedCodeImage)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedCodeImageSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedCodeWithEveryOption)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedCodeWithEveryOptionFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(SpecialSelectionByPatterns)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelpo
