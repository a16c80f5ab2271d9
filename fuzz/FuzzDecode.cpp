// Arbitrary words at arbitrary addresses through one reused decoder, checking the promises
// the windows and the listing rely on.

#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "r3000/R3000.h"

using namespace kelpo;

namespace {

void Check(const TR3000& decoder, std::uint32_t previousTarget) {
    const std::string& text = decoder.DecodedText;
    if (text.empty()) fuzz::Violated("empty text");
    if (text.back() == ' ') fuzz::Violated("trailing space");
    for (char c : text)
        if (c < 0x20 || c > 0x7E) fuzz::Violated("a character outside printable ASCII");
    if (decoder.HasTarget) {
        const std::size_t at = text.find("0x");
        if (at == std::string::npos) fuzz::Violated("a target without 0x");
        if (text.compare(at, std::string::npos, TR3000::FormatTarget(decoder.Target)) != 0)
            fuzz::Violated("the first 0x does not start the target");
    } else if (decoder.Target != previousTarget) {
        fuzz::Violated("a word without target changed Target");
    }
    if (text == "Unknown Opcode" && (decoder.TextColor != TR3000::White || decoder.HasTarget))
        fuzz::Violated("unknown word not white or with a target");
    const std::size_t prefix = text.find("0x");
    if (prefix != std::string::npos)
        for (std::size_t i = prefix + 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i)
            if (std::islower(static_cast<unsigned char>(text[i]))) fuzz::Violated("lower-case digit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TR3000 decoder;  // reused like the windows reuse theirs
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint32_t address, word;
        std::memcpy(&address, data + at, 4);
        std::memcpy(&word, data + at + 4, 4);
        const std::uint32_t previousTarget = decoder.Target;
        decoder.InstrAddress = address;
        decoder.InstrWord = word;
        decoder.Decode();
        Check(decoder, previousTarget);
    }
    return 0;
}
