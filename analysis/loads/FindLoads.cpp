#include "analysis/loads/FindLoads.h"

#include <algorithm>
#include <array>

#include "image/kinds/Access.h"
#include "r3000/annotate/AddressPair.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

constexpr unsigned AddiuOpcode = 9;
constexpr unsigned OriOpcode = 13;
constexpr std::uint32_t FirstFileSector = 16;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the bytes at address are the text, in any case.
bool TextAt(const TAccess& image, std::uint32_t address, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(static_cast<char>(image.ReadByte(address + static_cast<std::uint32_t>(i)))) !=
            Lower(text[i]))
            return false;
    return true;
}

// Where the string that holds a name form found at address begins: at the form itself
// after a NUL or at the range's start, or at a "cdrom:" before it; none otherwise (the form
// is then the tail of some longer name).
bool StringStart(const TAccess& image, std::uint32_t address, std::uint32_t& start) {
    if (address == image.LowAddress || image.ReadByte(address - 1) == 0) {
        start = address;
        return true;
    }
    for (const std::string_view prefix :
         {std::string_view("cdrom:"), std::string_view("cdrom0:")}) {
        const auto length = static_cast<std::uint32_t>(prefix.size());
        if (SignedDifference(address - length, image.LowAddress) >= 0 &&
            TextAt(image, address - length, prefix)) {
            start = address - length;
            return true;
        }
    }
    return false;
}

// The string starts of the name's forms in the range.
std::vector<std::uint32_t> FindNames(const TAccess& image, std::string_view path) {
    const std::vector<std::string> forms = LoadNameForms(path);
    std::vector<std::uint32_t> starts;
    if (forms.empty()) return starts;
    for (std::uint32_t address = image.LowAddress; SignedDifference(address, image.HighAddress) < 0;
         ++address) {
        const char first = Lower(static_cast<char>(image.ReadByte(address)));
        for (const std::string& form : forms) {
            if (Lower(form[0]) != first) continue;
            const auto length = static_cast<std::uint32_t>(form.size());
            // The NUL after it may lie past the range, where every byte reads 0.
            if (!TextAt(image, address, form) || image.ReadByte(address + length) != 0) continue;
            std::uint32_t start = 0;
            if (StringStart(image, address, start)) starts.push_back(start);
            break;
        }
    }
    return starts;
}

} // namespace

std::vector<std::string> LoadNameForms(std::string_view path) {
    std::string name;
    for (const char c : path)
        name += c == '/' ? '\\' : c;
    while (!name.empty() && name.front() == '\\')
        name.erase(name.begin());
    if (name.empty()) return {};
    return {"\\" + name + ";1", "\\" + name, name + ";1", name};
}

std::vector<TLoadPlace> FindLoads(const TAccess& image, std::string_view path, std::uint32_t lba) {
    std::vector<TLoadPlace> places;
    std::vector<std::uint32_t> strings = FindNames(image, path);
    std::sort(strings.begin(), strings.end());
    for (const std::uint32_t start : strings)
        places.push_back({start, TLoadKind::NameText});
    const bool byLba = lba >= FirstFileSector;

    TR3000 decoder;
    TCodeWindow code;
    code.Load(image, image.LowAddress);
    // Only the operands count; the text goes to room of its own.
    std::array<char, TTextBuilder::Whole> room;
    for (std::uint32_t address = image.LowAddress; SignedDifference(address, image.HighAddress) < 0;
         address += 4, code.Next(image)) {
        const std::uint32_t word = code.Word(0);
        decoder.InstrAddress = address;
        decoder.InstrWord = word;
        decoder.DecodeInto(room.data());
        const TInstructionWord fields{word};
        std::uint32_t pair = 0;
        const bool paired = FindPairAddress(code, decoder, pair);
        if (paired && std::binary_search(strings.begin(), strings.end(), pair))
            places.push_back({address, TLoadKind::NamePair});
        if (!byLba) continue;
        const bool addOrOr = fields.Opcode() == AddiuOpcode || fields.Opcode() == OriOpcode;
        if (fields.Rt() != 0 && LoadedConstant(word, fields.Rt()) == lba)
            places.push_back({address, TLoadKind::LbaImmediate});
        else if (paired && addOrOr && pair == lba)
            places.push_back({address, TLoadKind::LbaPair});
        if (word == lba) places.push_back({address, TLoadKind::LbaWord});
    }
    // In the image's order, which wraps past 0xFFFFFFFF where its range does.
    const std::uint32_t low = image.LowAddress;
    std::sort(places.begin(), places.end(), [low](const TLoadPlace& a, const TLoadPlace& b) {
        return a.Address != b.Address ? a.Address - low < b.Address - low : a.Kind < b.Kind;
    });
    return places;
}

} // namespace kelpo
