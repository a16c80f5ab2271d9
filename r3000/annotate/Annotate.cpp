#include "r3000/annotate/Annotate.h"

#include "base/hextext/HexText.h"
#include "image/kinds/Access.h"
#include "image/kinds/EffectiveNames.h"
#include "r3000/annotate/AddressPair.h"
#include "r3000/annotate/BiosCall.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

// " <name>" when the address has a name: the one that wins there, as the symbol column
// shows it.
void AppendName(std::string& text, const TAccess& image, std::uint32_t address,
                TNameFingers* fingers) {
    const std::string_view name =
        fingers ? EffectiveName(image, address, *fingers) : EffectiveName(image, address);
    if (name.empty()) return;
    text += " <";
    text += name;
    text += '>';
}

} // namespace

std::size_t AppendAnnotation(std::string& text, const TAccess& image, const TR3000& decoder,
                             const TDecodingOptions& options) {
    TCodeWindow code;
    // Only the bios and pairs options read the words around the line.
    if (options.Bios || options.Pairs) code.Load(image, decoder.InstrAddress);
    return AppendAnnotation(text, image, code, decoder, options);
}

std::size_t AppendAnnotation(std::string& text, const TAccess& image, TCodeWindow& code,
                             const TR3000& decoder, const TDecodingOptions& options,
                             TNameFingers* fingers) {
    const std::size_t start = text.size();
    if (options.Names && decoder.HasTarget) AppendName(text, image, decoder.Target, fingers);
    const std::size_t nameLength = text.size() - start;
    if (!options.Bios && !options.Pairs) return nameLength;

    if (!code.At(decoder.InstrAddress)) code.Load(image, decoder.InstrAddress);
    // Only a JR, JALR or SYSCALL, all of primary opcode 0, can call the BIOS.
    if (options.Bios && TInstructionWord{decoder.InstrWord}.Opcode() == 0)
        AppendBiosCall(text, code, decoder);
    std::uint32_t address = 0;
    if (options.Pairs && FindPairAddress(code, decoder, address)) {
        text += "  ; 0x";
        text += THexDigits(address, 8).View();
        if (options.Names) AppendName(text, image, address, fingers);
    }
    return nameLength;
}

} // namespace kelpo
