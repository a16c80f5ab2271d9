#include "analysis/listing/ListingLine.h"

namespace kelpo {

void ListingText(std::string& text, const TListingLine& line) {
    char columns[ListingFixedColumns];
    PutListingColumns(columns, line.Address, line.Word, line.Name);
    text.assign(columns, ListingFixedColumns);
    text.append(line.Decoded);
    text.append(line.After);
}

TLineComposer::TLineComposer(const TAccess& image, TR3000& decoder, const TDecodingOptions& options)
    : Image(image), Decoder(decoder), Options(options), ReadsAround(options.Bios || options.Pairs),
      Annotates(options.Bios || options.Pairs || options.Names), Reader(image), Fingers(image),
      TargetFingers(image) {
    // Set once: setting them for every line cost the listing several per cent.
    Decoder.Options = options;
}

const TListingLine& TLineComposer::Compose(std::uint32_t address) {
    // Lines drawn one after another move the window along; any other is read afresh.
    std::uint32_t word;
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
    Decoder.InstrAddress = address;
    Decoder.InstrWord = word;
    Decoder.Decode();
    Line.Address = address;
    Line.Word = word;
    Line.Name = name;
    Line.Decoded = Decoder.DecodedText;
    Line.TextColor = Decoder.TextColor;
    Line.HasTarget = Decoder.HasTarget;
    Line.Target = Decoder.Target;
    Line.TargetStart = Decoder.TargetStart;
    Line.TargetLength = Decoder.TargetLength;
    Line.After = {};
    if (Annotates || !comment.empty()) {
        // Composed first: composing may move the text's buffer.
        const std::size_t length = ComposeAfter(comment);
        Line.After = std::string_view(AfterText.data(), length);
    }
    return Line;
}

} // namespace kelpo
