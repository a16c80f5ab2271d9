#pragma once
// One line of the listing, composed once for every face that shows it: the word at its
// address with its name, its decoded text (colour, link), what the options add and the
// user's comment. The listing writes it as text, the disassembly window draws its columns
// and its link, Copy and the references list take its text. TLineComposer makes lines;
// lines at consecutive addresses read each word once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/listing/StructureText.h"
#include "analysis/structure/Structure.h"
#include "base/hextext/HexText.h"
#include "image/kinds/EffectiveNames.h"
#include "image/kinds/WordReader.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

class TAccess;

struct TListingLine {
    std::uint32_t Address = 0;
    std::uint32_t Word = 0;
    // The name that wins at the address; empty where there is none.
    std::string_view Name;
    // The instruction as decoded, where the decoder wrote it, and its colour.
    std::string_view Decoded;
    std::uint32_t TextColor = 0;
    // The link: where the target's "0x" and digits stand in Decoded, and where it leads.
    bool HasTarget = false;
    std::uint32_t Target = 0;
    std::size_t TargetStart = 0;
    std::size_t TargetLength = 0;
    // What follows the decoded text: the options' annotation, then "  ; " and the user's
    // comment where there is one.
    std::string_view After;

    // The byte at Address + k, k from 0 to 3.
    std::uint8_t Byte(int k) const { return static_cast<std::uint8_t>(Word >> (8 * k)); }
    std::string_view Link() const {
        return HasTarget ? Decoded.substr(TargetStart, TargetLength) : std::string_view();
    }
};

// The listing's columns before the decoded text: the name fitted to 8, ":  ", the address,
// "  ", the four bytes as characters (a full stop for any byte outside 32..126), " ".
inline constexpr std::size_t ListingNameWidth = 8;
inline constexpr std::size_t ListingFixedColumns = ListingNameWidth + 3 + 8 + 2 + 4 + 1;

namespace listing {
// The character of each byte in the listing: "." for every one that is not printable ASCII.
inline constexpr std::array<char, 256> Characters = [] {
    std::array<char, 256> characters{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        characters[byte] = byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
    return characters;
}();
} // namespace listing

// Writes the fixed columns of a line into at, ListingFixedColumns bytes.
[[gnu::always_inline]] inline void PutListingColumns(char* at, std::uint32_t address,
                                                     std::uint32_t word, std::string_view name) {
    // A longer name is cut to its first eight characters, a shorter one filled with spaces.
    std::memcpy(at, "        :  ", ListingNameWidth + 3);
    if (name.size() >= ListingNameWidth)
        std::memcpy(at, name.data(), ListingNameWidth);
    else if (!name.empty())
        std::memcpy(at, name.data(), name.size());
    const std::uint64_t digits = THexDigits::EightDigits(address);
    std::memcpy(at + ListingNameWidth + 3, &digits, 8);
    at[ListingNameWidth + 11] = ' ';
    at[ListingNameWidth + 12] = ' ';
    for (std::uint32_t byte = 0; byte < 4; ++byte)
        at[ListingNameWidth + 13 + byte] = listing::Characters[(word >> (8 * byte)) & 0xFF];
    at[ListingNameWidth + 17] = ' ';
}

// The line as the listing writes it, without its line end, in place of text.
void ListingText(std::string& text, const TListingLine& line);

// With the simplified mnemonics, the instruction in a branch's or jump's delay slot has this
// before its text, so that the pair reads as one.
inline constexpr std::string_view DelaySlotIndent = " ";

// The listing's text of a line as TLineComposer::WriteNextAt leaves it: the length of the
// columns and decoded text written, and what follows them with the line end ("" where
// nothing follows: the caller ends the line itself).
struct TLineText {
    std::size_t Length = 0;
    std::string_view AfterWithEnd;
};

class TLineComposer {
public:
    // The decoder decodes with the options from now on. With the Structure option, the
    // image's found names are shown too, and with a structure (made from the image as it
    // is) its data, strings and jump tables show as such and each function's first line
    // says so: "  ; function NAME, SIZE bytes".
    TLineComposer(const TAccess& image, TR3000& decoder, const TDecodingOptions& options,
                  const TProgramStructure* structure = nullptr);
    // The decoder lets go of any room it was given, which may move or go.
    ~TLineComposer() { Decoder.ReleaseText(); }
    TLineComposer(const TLineComposer&) = delete;
    TLineComposer& operator=(const TLineComposer&) = delete;

    // The line of the word at address, valid until the next call.
    const TListingLine& Compose(std::uint32_t address);

    // The same line's text, written by the listing straight into its buffer, for a run of
    // lines one after another: StartRun at the first, then WriteNextAt for each line in
    // turn. The fixed columns go to at and the decoder writes its text after them
    // (TTextBuilder::Whole bytes of room beyond, and one for DelaySlotIndent); what follows
    // is kept here until the next line.
    void StartRun(std::uint32_t first) {
        if (ReadsAround) Code.Load(Image, first);
    }
    [[gnu::always_inline]] TLineText WriteNextAt(std::uint32_t address, char* at) {
        const std::uint32_t word = ReadsAround ? Code.Word(0) : Reader.Word(address);
        std::string_view name;
        std::string_view comment;
        NamesAt(address, name, comment);
        PutListingColumns(at, address, word, name);
        TLineText text;
        bool decoded = true;
        if (Structure) {
            const std::size_t length = WriteStructureWord(address, word, at + ListingFixedColumns);
            decoded = length == 0;
            text.Length = ListingFixedColumns + length;
        }
        if (decoded) {
            std::size_t indent = 0;
            if (Indents && InDelaySlot(address)) {
                std::memcpy(at + ListingFixedColumns, DelaySlotIndent.data(),
                            DelaySlotIndent.size());
                indent = DelaySlotIndent.size();
            }
            Decoder.InstrAddress = address;
            Decoder.InstrWord = word;
            Decoder.DecodeInto(at + ListingFixedColumns + indent);
            text.Length = ListingFixedColumns + indent + Decoder.Text().size();
        }
        if ((Annotates || Structure || !comment.empty()) &&
            ComposeAfter(address, decoded, comment) != 0) {
            AfterText.append("\r\n");
            text.AfterWithEnd = AfterText;
        }
        if (ReadsAround) Code.Next(Image);
        return text;
    }

private:
    // Whether the word before address branches or jumps.
    bool InDelaySlot(std::uint32_t address) const {
        return WordEffects(Reader.Word(address - 4)).Branches;
    }
    // The name and comment of the address, asked only where the last lookup found that it
    // might have one.
    [[gnu::always_inline]] void NamesAt(std::uint32_t address, std::string_view& name,
                                        std::string_view& comment) {
        if (address >= QuietFrom && address < QuietUntil) return;
        const TLineNames names = LineNames(Image, address, Fingers);
        name = names.Name;
        comment = names.Comment;
        QuietFrom = std::uint64_t{address} + 1;
        QuietUntil = names.NextNamed;
    }
    // The structure's text of a word that is not code, written at at; its length, 0 for a
    // word the decoder reads.
    std::size_t WriteStructureWord(std::uint32_t address, std::uint32_t word, char* at) const;
    // What follows the word just decoded (or shown as data) into AfterText: the options'
    // annotation, then the start of a function, then the user's comment; its length.
    std::size_t ComposeAfter(std::uint32_t address, bool decoded, std::string_view comment) {
        AfterText.clear();
        if (Annotates && decoded)
            AppendAnnotation(AfterText, Image, Code, Decoder, Options, &TargetFingers);
        if (Structure) AppendFunctionStart(address);
        if (!comment.empty()) {
            AfterText.append("  ; ");
            AfterText.append(comment);
        }
        return AfterText.size();
    }

    void AppendFunctionStart(std::uint32_t address);

    const TAccess& Image;
    TR3000& Decoder;
    const TDecodingOptions Options;
    // Set only with the Structure option.
    const TProgramStructure* const Structure;
    // The annotations of bios and pairs read the words around a line, names does not.
    const bool ReadsAround;
    const bool Annotates;
    // Delay slots are indented with the simplified mnemonics only.
    const bool Indents;
    const TWordReader Reader;
    TCodeWindow Code;
    // The lines' own names and comments, and the names of the addresses the annotations
    // point to, each run in its own order.
    TNameFingers Fingers;
    TNameFingers TargetFingers;
    // The addresses from QuietFrom up to (not including) QuietUntil have no name and no
    // comment, as the last lookup found: their lines ask for none.
    std::uint64_t QuietFrom = 1;
    std::uint64_t QuietUntil = 0;
    std::string AfterText;
    char StructureText[MaxStructureText] = {};
    // A delay slot's decoded text after DelaySlotIndent.
    std::string IndentedText;
    TListingLine Line;
};

} // namespace kelpo
