// The decoder and the assembler against each other over arbitrary words, and the assembler
// over arbitrary text.
//
// Input: read twice. As records of nine bytes (an address, a word, a byte of options: bit
// 0 gte, bit 1 simple), each word is decoded and its text assembled at its address; and the
// whole input is one line of text, assembled at 0x80010000, with every name of up to eight
// characters known.
//
// What must hold: the text of every word the decoder knows assembles, to a word whose text
// is the same (SLL zr, zr, 0x00 becomes the word 0, NOOP); without the simple option, to
// the word itself when no bit of it can be cleared without changing its text. Any text
// either assembles or says why, with a column inside the text or just after it and the
// word 0; a word it assembles to is the one its own text assembles to, with the gte option
// or without.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzFiles.h"
#include "r3000/asm/Assembler.h"
#include "r3000/decoder/R3000.h"
#include "support/CanonicalWord.h"

using namespace kelpo;

namespace {

constexpr std::uint32_t TextAddress = 0x80010000;

void CheckWord(std::uint32_t address, std::uint32_t word, std::uint8_t options) {
    static TR3000 decoder, again;
    decoder.Options.Gte = again.Options.Gte = (options & 1) != 0;
    decoder.Options.Simple = again.Options.Simple = (options & 2) != 0;
    decoder.InstrAddress = again.InstrAddress = address;
    const bool canonical = testing::IsCanonicalWord(decoder, word);
    const std::string& text = decoder.DecodedText;
    if (text == "Unknown Opcode") return;

    const TAssembly assembly = AssembleInstruction(text, address);
    if (!assembly.Assembled()) fuzz::Violated("a decoded text does not assemble");
    again.InstrWord = assembly.Word;
    again.Decode();
    const bool noopAlias = text == "SLL zr, zr, 0x00";
    if (noopAlias ? assembly.Word != 0 : again.DecodedText != text)
        fuzz::Violated("a decoded text assembles to a word with another text");
    if (!noopAlias && canonical && !decoder.Options.Simple && assembly.Word != word)
        fuzz::Violated("a canonical word does not come back from its text");
}

void CheckText(std::string_view text) {
    const TNameResolver names = [](std::string_view name) -> std::optional<std::uint32_t> {
        if (name.size() > 8) return std::nullopt;
        return TextAddress + 4 * static_cast<std::uint32_t>(name.size());
    };
    const TAssembly assembly = AssembleInstruction(text, TextAddress, names);
    if (!assembly.Assembled()) {
        if (assembly.Word != 0) fuzz::Violated("a failed assembly gives a word");
        if (assembly.Column < 1 || assembly.Column > text.size() + 1)
            fuzz::Violated("an error's column outside the text");
        if (assembly.Message().empty()) fuzz::Violated("an error without a message");
        return;
    }
    // Without the gte option COPz shows every bit of its command; with it, CTCz, BCzF,
    // BCzT, RFE and the GTE's commands are known.
    static TR3000 decoder;
    decoder.InstrAddress = TextAddress;
    decoder.InstrWord = assembly.Word;
    for (const bool gte : {false, true}) {
        decoder.Options.Gte = gte;
        decoder.Decode();
        if (decoder.DecodedText == "Unknown Opcode") continue;
        if (AssembleInstruction(decoder.DecodedText, TextAddress).Word == assembly.Word) return;
    }
    fuzz::Violated("an assembled word is not the word of its text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 9 <= size; at += 9) {
        std::uint32_t address, word;
        std::memcpy(&address, data + at, 4);
        std::memcpy(&word, data + at + 4, 4);
        CheckWord(address, word, data[at + 8]);
    }
    CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
