// Arbitrary files loaded as a raw image and as a PS-X EXE, then the ends of the range,
// the edges of the data area and addresses just outside read, written and checked; a
// header giving a text above 8 MiB is refused and changes nothing.
//
// Input: one mode byte, then either the file itself, or (mode bit 0 set) a load address
// and a text size of four bytes each, little-endian, placed in a PS-X EXE header in
// front of the rest, so that the fuzzer reaches every header value cheaply.

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "analysis/listing/Listing.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/R3000.h"

using namespace kelpo;

namespace {

std::vector<std::uint8_t> MakeFile(const std::uint8_t* data, std::size_t size) {
    if (size < 9 || (data[0] & 1) == 0) return {data + (size ? 1 : 0), data + size};
    std::vector<std::uint8_t> file(PsxHeaderSize, 0);
    for (int i = 0; i < 8; ++i) {
        file[0x18 + i] = data[1 + i];
    }
    file.insert(file.end(), data + 9, data + size);
    return file;
}

void Probe(TAccess& image, std::uint32_t address) {
    const bool out = image.OutOfRange(address);
    const std::uint8_t before = image.ReadByte(address);
    if (out && before != 0) fuzz::Violated("a read outside the range gave a byte");
    const bool wasModified = image.IsModified(address);
    const std::uint8_t value = static_cast<std::uint8_t>(before ^ 0x5A);
    image.WriteByte(address, value);
    const std::uint8_t after = image.ReadByte(address);
    if (out) {
        if (after != 0) fuzz::Violated("a write outside the range was stored");
        if (image.IsModified(address) != wasModified) fuzz::Violated("a write outside marked");
        return;
    }
    // Inside the range a write is kept unless the position lies past the data area.
    if (after != value && after != 0) fuzz::Violated("a write inside the range was lost");
    if (after == value && !image.IsModified(address)) fuzz::Violated("a stored byte not marked");
    if (wasModified && !image.IsModified(address)) fuzz::Violated("a modified flag was cleared");
}

void Walk(TAccess& image, std::uint32_t base) {
    const std::uint32_t low = image.LowAddress;
    const std::uint32_t high = image.HighAddress;
    const std::uint32_t edges[] = {low, high, base + DataAreaSize - 1, base + MaxFileSize};
    for (std::uint32_t edge : edges)
        for (std::uint32_t step = 0; step < 64; ++step) {
            Probe(image, edge + step - 32);
        }
}

void LoadAndWalk(TAccess& image, std::uint32_t (*base)(const TAccess&), const std::string& path,
                 void (*load)(TAccess&, const std::string&)) {
    try {
        load(image, path);
    } catch (const EInOutError&) {
        fuzz::Violated("a regular file raised an I/O error");
    }
    Walk(image, base(image));
    image.Load(); // a second load over edited bytes
    Walk(image, base(image));
    // The whole listing, where the range is short enough to list in a fuzzing round.
    if (static_cast<std::uint32_t>(image.HighAddress - image.LowAddress) <= 0x10000) {
        static TR3000 decoder;
        for (std::uint32_t alignment = 0; alignment < 4; alignment += 3) {
            TTextFileWriter out;
            out.Rewrite("/dev/null");
            WriteListing(out, image, decoder, alignment);
            out.Close();
        }
    }
}

// Images are built in fixed storage: a fresh 4 MB object per input from the heap
// would spend the run in the allocator.
template <typename TImage> class TFreshImage {
public:
    TFreshImage() { new (Storage) TImage(); }
    ~TFreshImage() { Get().~TImage(); }
    TImage& Get() { return *std::launder(reinterpret_cast<TImage*>(Storage)); }
    TImage* operator->() { return &Get(); }
    TImage& operator*() { return Get(); }

private:
    alignas(TImage) static inline unsigned char Storage[sizeof(TImage)];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TScopedMessageHandler quiet([](const std::string&) {});
    const std::vector<std::uint8_t> file = MakeFile(data, size);
    const std::string& path = fuzz::WriteScratchFile(file.data(), file.size());

    TFreshImage<TAcFile> raw;
    LoadAndWalk(
        *raw, [](const TAccess&) { return 0u; }, path,
        [](TAccess& image, const std::string& name) {
            static_cast<TAcFile&>(image).LoadFromFile(name);
        });
    if (file.size() <= MaxFileSize && raw->HighAddress != file.size())
        fuzz::Violated("raw range is not the file's length");

    TFreshImage<TAcFilePSE> psx;
    LoadAndWalk(
        *psx,
        [](const TAccess& image) { return static_cast<const TAcFilePSE&>(image).BaseAddress; },
        path,
        [](TAccess& image, const std::string& name) {
            static_cast<TAcFilePSE&>(image).LoadFromFile(name);
        });
    // A header whose text is larger than any console's memory is refused, changing nothing.
    std::uint32_t textSize = 0;
    for (std::size_t i = 4; i-- > 0;)
        textSize = textSize << 8 | (0x1C + i < file.size() ? file[0x1C + i] : 0u);
    if (textSize > MaxPsxTextSize) {
        if (!psx->Failed || psx->Symbols.Count() != 0 || psx->LowAddress != 0x80000000u ||
            psx->HighAddress != 0x80022000u)
            fuzz::Violated("a refused header changed the image");
        return 0;
    }
    if (psx->HighAddress != psx->LowAddress + psx->TextSize) fuzz::Violated("PS-X EXE range");
    if (psx->Symbols.Count() != 20) fuzz::Violated("two loads must leave twenty symbols");
    return 0;
}
