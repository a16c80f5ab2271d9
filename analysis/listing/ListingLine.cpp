/*
 * Composes the listing line of one word. Compose reads the word and looks up its name and comment.
 * It then shows the word either as structure text (data, string or jump table) or through the
 * decoder, and gathers what follows the text. ListingText turns the resulting TListingLine into
 * the listing's text. The views in Line point into the composer's own buffers and the decoder's
 * text, so they hold only until the next Compose.
 */
#include "analysis/listing/ListingLine.h"

namespace kelpo {

void ListingText(std::string& text, const TListingLine& line) {
    char columns[ListingFixedColumns];
    PutListingColumns(columns, line.Address, line.Word, line.Name);
    text.assign(columns, ListingFixedColumns);
    text.append(line.Decoded);
    text.append(line.After);
}

// Structure is kept only when the Structure option is on, so every later test of Structure also
// stands for the option.
TLineComposer::TLineComposer(const TAccess& image, TR3000& decoder, const TDecodingOptions& options,
                             const TProgramStructure* structure)
    : Image(image), Decoder(decoder), Options(options),
      Structure(options.Structure ? structure : nullptr),
      ReadsAround(options.Bios || options.Pairs),
      Annotates(options.Bios || options.Pairs || options.Names), Indents(options.Simple),
      Reader(image), Fingers(image, options.Structure), TargetFingers(image, options.Structure) {
    // Set once: setting them for every line cost the listing several per cent.
    Decoder.Options = options;
}

const TListingLine& TLineComposer::Compose(std::uint32_t address) {
    // Lines drawn one after another move the window along; any other is read afresh.
    std::uint32_t word;
    // Code.Word(0) is the word at the window's address: a window left on the previous word steps
    // one word forward, one already at address is used as it is, and any other position reloads
    // it.
    if (ReadsAround) {
        if (Code.At(address - 4))
            Code.Next(Image);
        else if (!Code.At(address))
            Code.Load(Image, address);
        word = Code.Word(0);
    } else {
        word = Reader.Word(address);
    }
    std::string_view name;
    std::string_view comment;
    NamesAt(address, name, comment);
    Line.Address = address;
    Line.Word = word;
    Line.Name = name;
    const std::size_t length = Structure ? WriteStructureWord(address, word, StructureText) : 0;
    if (length != 0) {
        Line.Decoded = std::string_view(StructureText, length);
        Line.TextColor = StructureTextColor;
        // A jump table's entry leads to its target.
        Line.HasTarget = Structure->KindOf(address) == TWordKind::JumpTable;
        Line.Target = word;
        Line.TargetStart = WordValueStart;
        Line.TargetLength = Line.HasTarget ? WordValueLength : 0;
    } else {
        Decoder.InstrAddress = address;
        Decoder.InstrWord = word;
        Decoder.Decode();
        Line.Decoded = Decoder.DecodedText;
        Line.TextColor = Decoder.TextColor;
        Line.HasTarget = Decoder.HasTarget;
        Line.Target = Decoder.Target;
        Line.TargetStart = Decoder.TargetStart;
        Line.TargetLength = Decoder.TargetLength;
        // The indented copy replaces Decoded, and TargetStart moves by the indent so that Link()
        // still picks out the target's digits.
        if (Indents && InDelaySlot(address)) {
            IndentedText.assign(DelaySlotIndent);
            IndentedText.append(Decoder.DecodedText);
            Line.Decoded = IndentedText;
            Line.TargetStart += DelaySlotIndent.size();
        }
    }
    Line.After = {};
    // After stays empty unless an annotation, a structure or a comment can add to it; the options'
    // annotation is added only for a decoded word, which length == 0 tells ComposeAfter.
    if (Annotates || Structure || !comment.empty()) {
        // Composed first: composing may move the text's buffer.
        const std::size_t afterLength = ComposeAfter(address, length == 0, comment);
        Line.After = std::string_view(AfterText.data(), afterLength);
    }
    return Line;
}

std::size_t TLineComposer::WriteStructureWord(std::uint32_t address, std::uint32_t word,
                                              char* at) const {
    // A line at an offset from the words shows the bytes of two: it is decoded.
    if ((address & 3) != 0) return 0;
    // Code and any other kind return 0, so the decoder reads the word.
    switch (Structure->KindOf(address)) {
    case TWordKind::Data:
    case TWordKind::JumpTable:
        return WriteDataWord(at, word);
    case TWordKind::String:
        return WriteStringWord(at, word);
    default:
        return 0;
    }
}

void TLineComposer::AppendFunctionStart(std::uint32_t address) {
    const TFunction* function = Structure->FunctionAt(address);
    // Only a function's first address gets the note; its name is the effective name at the
    // address, or the structure's found name where that is empty.
    if (function == nullptr || function->Start != address) return;
    AfterText.append("  ; function ");
    const std::string_view name = EffectiveName(Image, address, TargetFingers);
    if (name.empty())
        AfterText.append(Structure->FoundName(address));
    else
        AfterText.append(name);
    AfterText.append(", ");
    AfterText.append(std::to_string(function->Size()));
    AfterText.append(" bytes");
}

} // namespace kelpo
