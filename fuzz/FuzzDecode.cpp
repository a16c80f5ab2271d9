// Arbitrary words at arbitrary addresses through one reused decoder, checking the promises
// the windows and the listing rely on.

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/listing/Listing.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"
#include "r3000/decoder/R3000.h"

using namespace kelpo;

namespace {

// previousTarget is Target from before Decode, so a word without a target must leave the reused
// decoder's Target untouched.
void Check(const TR3000& decoder, std::uint32_t previousTarget) {
    const std::string& text = decoder.DecodedText;
    if (text.empty()) fuzz::Violated("empty text");
    if (text.back() == ' ') fuzz::Violated("trailing space");
    for (char c : text)
        if (c < 0x20 || c > 0x7E) fuzz::Violated("a character outside printable ASCII");
    if (decoder.HasTarget) {
        const std::size_t at = text.find("0x");
        if (at == std::string::npos) fuzz::Violated("a target without 0x");
        // Comparing up to npos makes the target both start at the first 0x and run to the end of
        // the text.
        if (text.compare(at, std::string::npos, TR3000::FormatTarget(decoder.Target)) != 0)
            fuzz::Violated("the first 0x does not start the target");
    } else if (decoder.Target != previousTarget) {
        fuzz::Violated("a word without target changed Target");
    }
    if (text == "Unknown Opcode" && (decoder.TextColor != TR3000::White || decoder.HasTarget))
        fuzz::Violated("unknown word not white or with a target");
    // Only the hex digits right after the first 0x are checked; the scan stops at the first
    // character that is not one.
    const std::size_t prefix = text.find("0x");
    if (prefix != std::string::npos)
        for (std::size_t i = prefix + 2;
             i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i)
            if (std::islower(static_cast<unsigned char>(text[i])))
                fuzz::Violated("lower-case digit");
}

// The line is 26 characters and then the decoded text: ":  " at 8, the address as eight upper-case
// digits at 11, and two spaces at 19. Next come the word's four bytes as characters at 21, low
// byte first with '.' for the unprintable, and a space at 25. The first eight characters are not
// checked.
void CheckLine(const std::string& line, const TR3000& decoder, std::uint32_t address) {
    static const char digits[] = "0123456789ABCDEF";
    if (line.size() != 26 + decoder.DecodedText.size()) fuzz::Violated("listing line length");
    if (line.compare(8, 3, ":  ") != 0 || line.compare(19, 2, "  ") != 0 || line[25] != ' ')
        fuzz::Violated("listing separators");
    for (int i = 0; i < 8; ++i)
        if (line[11 + i] != digits[(address >> (28 - 4 * i)) & 15])
            fuzz::Violated("listing address");
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(decoder.InstrWord >> (8 * i));
        if (line[21 + i] != (b >= 32 && b <= 126 ? static_cast<char>(b) : '.'))
            fuzz::Violated("listing characters");
    }
    if (line.compare(26, std::string::npos, decoder.DecodedText) != 0)
        fuzz::Violated("listing text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TR3000 decoder; // reused like the windows reuse theirs
    // Records are eight bytes, an address then a word, each in host byte order; a partial record
    // at the end is left out.
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint32_t address, word;
        std::memcpy(&address, data + at, 4);
        std::memcpy(&word, data + at + 4, 4);
        const std::uint32_t previousTarget = decoder.Target;
        decoder.InstrAddress = address;
        decoder.InstrWord = word;
        decoder.Decode();
        Check(decoder, previousTarget);

        // Written in place, as the listing has it, the text is the same and stays within
        // its room (exactly that large, for the address sanitizer to see past it).
        static TR3000 inPlace;
        // The room is made once, and inPlace takes the decoder's options so both decode alike.
        static const auto room = std::make_unique<char[]>(TTextBuilder::Whole);
        inPlace.Options = decoder.Options;
        inPlace.InstrAddress = address;
        inPlace.InstrWord = word;
        inPlace.DecodeInto(room.get());
        if (inPlace.Text() != decoder.DecodedText || inPlace.TextColor != decoder.TextColor ||
            inPlace.HasTarget != decoder.HasTarget)
            fuzz::Violated("text written in place differs");

        // The word's four bytes at its address, nothing else.
        static TAcMemory image;
        static std::string line;
        // The image is reassigned for each record, so the listing line reads only this word.
        image.Assign(address, {data + at + 4, 4});
        BuildListingLine(line, image, decoder, address);
        CheckLine(line, decoder, address);
    }
    return 0;
}
