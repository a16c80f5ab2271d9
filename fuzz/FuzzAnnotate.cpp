// Arbitrary code with every PlayStation option on: each word decoded with gte and annotated
// from its neighbours and the symbols, checking the promises the listing and the view rely
// on, and that a window moved along the lines annotates as one loaded at each line does.
//
// Input: the image's load address (four bytes, little-endian), a symbol count byte, then
// per symbol an address (four bytes) and a name length byte (names are made of letters, so
// that every line stays printable), then the image's bytes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/listing/Listing.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"

using namespace kelpo;

namespace {

class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(Byte()) << shift;
        return value;
    }
    std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    const std::uint8_t* Rest(std::size_t& size) const {
        size = Size - std::min(At, Size);
        return Data + std::min(At, Size);
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
};

bool IsHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// " <name>" of the address's symbol, or "" when it has none.
std::string NameOf(const TAccess& image, std::uint32_t address) {
    const TSymbolRec* symbol = image.Symbols.FindSymbol(address);
    return symbol == nullptr || symbol->Name.empty() ? "" : " <" + symbol->Name + ">";
}

void CheckDecoded(const TR3000& decoder) {
    const std::string& text = decoder.DecodedText;
    if (text.empty() || text.back() == ' ') fuzz::Violated("empty text or a trailing space");
    for (char c : text)
        if (c < 0x20 || c > 0x7E) fuzz::Violated("a character outside printable ASCII");
    if (decoder.OperandCount > TR3000::MaxOperands) fuzz::Violated("too many operands");
    if (decoder.HasTarget && (decoder.TargetStart + decoder.TargetLength != text.size() ||
                              text.compare(decoder.TargetStart, std::string::npos,
                                           TR3000::FormatTarget(decoder.Target)) != 0))
        fuzz::Violated("the recorded target is not where the text shows it");
}

// What the annotation after the name may be.
void CheckRest(const TAccess& image, std::string_view rest) {
    if (rest.empty()) return;
    if (!rest.starts_with("  ; ")) fuzz::Violated("an annotation without its separator");
    rest.remove_prefix(4);
    if (rest.starts_with("0x")) {
        if (rest.size() < 10 || !IsHex(rest.substr(2, 8))) fuzz::Violated("a bad pair address");
        std::uint32_t address = 0;
        for (char c : rest.substr(2, 8))
            address = address << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        if (rest.substr(10) != NameOf(image, address))
            fuzz::Violated("a pair address not followed by its name");
        return;
    }
    if (rest.size() >= 6 && (rest[0] == 'A' || rest[0] == 'B' || rest[0] == 'C') &&
        rest[1] == '(' && IsHex(rest.substr(2, 2)) && rest.substr(4, 2) == "h)")
        return;
    for (const char* name :
         {"NoFunction", "EnterCriticalSection", "ExitCriticalSection", "ChangeThreadSubFunction"})
        if (rest == name) return;
    fuzz::Violated("an annotation of no known form");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput input(data, size);
    // The bytes of the input at an address range, nothing else.
    TAcMemory image;
    const std::uint32_t low = input.Word();
    const unsigned symbols = input.Byte() % 17;
    for (unsigned count = 0; count < symbols; ++count) {
        const std::uint32_t address = input.Word();
        std::string name(input.Byte() % 24, ' ');
        for (char& c : name)
            c = static_cast<char>('a' + input.Byte() % 26);
        image.Symbols.Add(address, name, "");
    }
    std::size_t restSize = 0;
    const std::uint8_t* rest = input.Rest(restSize);
    image.Assign(low, {rest, std::min<std::size_t>(restSize, 8192)});
    image.HighAddress = image.LowAddress + static_cast<std::uint32_t>(image.Size());

    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    static TR3000 decoder;
    static std::string byFresh, byMoved, listed, expected;
    TCodeWindow moved;
    // From a little before the image to a little after it.
    const std::uint32_t first = image.LowAddress - 12;
    const std::size_t lines = (image.Size() + 28) / 4;
    moved.Load(image, first);
    for (std::uint32_t line = 0, address = first; line < lines; ++line, address += 4) {
        if (!moved.At(address)) fuzz::Violated("the window is not at its line");
        decoder.Options = psx;
        decoder.InstrAddress = address;
        decoder.InstrWord = moved.Word(0);
        decoder.Decode();
        CheckDecoded(decoder);

        byFresh.clear();
        const std::size_t nameLength = AppendAnnotation(byFresh, image, decoder, psx);
        byMoved.clear();
        AppendAnnotation(byMoved, image, moved, decoder, psx);
        if (byMoved != byFresh) fuzz::Violated("a moved window annotates otherwise");
        if (nameLength > byFresh.size()) fuzz::Violated("the name is longer than the annotation");
        const std::string name = decoder.HasTarget ? NameOf(image, decoder.Target) : "";
        if (byFresh.compare(0, nameLength, name) != 0 || nameLength != name.size())
            fuzz::Violated("the target's name is not the symbol's");
        CheckRest(image, std::string_view(byFresh).substr(nameLength));

        // With the options off nothing is added; the listing line ends with the annotation.
        std::string none;
        if (AppendAnnotation(none, image, decoder, TDecodingOptions{}) != 0 || !none.empty())
            fuzz::Violated("an annotation with the options off");
        BuildListingLine(listed, image, decoder, address, psx);
        expected = decoder.DecodedText + byFresh;
        if (listed.size() < 26 || listed.compare(26, std::string::npos, expected) != 0)
            fuzz::Violated("the listing line is not the decoded text and the annotation");
        moved.Next(image);
    }
    return 0;
}
