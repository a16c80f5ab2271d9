/*
 * Writes a text listing of an image, one line for each 4-byte word: the symbol at that address
 * fitted to 8 columns, the address in 8 hexadecimal digits, the four bytes as characters, and the
 * decoder's text for the word. BuildListingLine fills a buffer the caller owns, and WriteListing
 * reuses one buffer for every address. SaveListing opens the file, writes the lines and closes it.
 */
#include "disview/Listing.h"

#include "image/Access.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"

namespace kelpo {

namespace {

constexpr std::size_t NameWidth = 8;
constexpr char HexDigits[] = "0123456789ABCDEF";

// Cuts or pads the text to exactly width characters: with width 8, "main" becomes "main    " and
// "initialise" becomes "initiali".
void AppendFitted(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() >= width) {
        line.append(text.substr(0, width));
        return;
    }
    line.append(text);
    line.append(width - text.size(), ' ');
}

// Writes the highest nibble first, so 0x80010000 gives "80010000".
void AppendHex8(std::string& line, std::uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4)
        line.push_back(HexDigits[(value >> shift) & 0xF]);
}

char ListingCharacter(std::uint8_t byte) {
    // Bytes outside printable ASCII show as '.', which keeps every line the same width.
    return byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
}

} // namespace

std::string FitToWidth(std::string_view text, std::size_t width) {
    std::string fitted;
    fitted.reserve(width);
    AppendFitted(fitted, text, width);
    return fitted;
}

// Only the alignment's remainder by 4 counts: an alignment of 6 starts the listing at LowAddress +
// 2.
std::uint32_t ListingStart(const TAccess& image, std::uint32_t alignment) {
    return image.LowAddress + (alignment % 4);
}

void BuildListingLine(std::string& line, const TAccess& image, TR3000& decoder,
                      std::uint32_t address) {
    std::uint8_t bytes[4];
    std::uint32_t word = 0;
    // Assembles the word little-endian: the bytes 78 56 34 12 give 0x12345678.
    for (std::uint32_t i = 0; i < 4; ++i) {
        bytes[i] = image.ReadByte(address + i);
        word |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }

    // Clearing keeps the buffer's capacity for the next line.
    line.clear();
    // The record's own name, not a copy: no allocation for a line with a symbol.
    const TSymbolRec* symbol = image.Symbols.FindSymbol(address);
    AppendFitted(line, symbol ? std::string_view(symbol->Name) : std::string_view(), NameWidth);
    line.append(":  ");
    AppendHex8(line, address);
    line.append("  ");
    for (const std::uint8_t byte : bytes)
        line.push_back(ListingCharacter(byte));
    line.push_back(' ');

    // The decoder reads its address and word fields, so both must be set before Decode.
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    line.append(decoder.DecodedText);
}

void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment) {
    std::string line;
    line.reserve(128);
    // The signed difference ends the loop after the last word that starts below
    // HighAddress, also for a range that wraps past 0xFFFFFFFF.
    for (std::uint32_t address = ListingStart(image, alignment);
         SignedDifference(address, image.HighAddress) < 0; address += 4) {
        BuildListingLine(line, image, decoder, address);
        line.append("\r\n");
        out.Write(line);
    }
}

void SaveListing(const std::string& fileName, const TAccess& image, TR3000& decoder,
                 std::uint32_t alignment) {
    TTextFileWriter out;
    out.Rewrite(fileName);
    WriteListing(out, image, decoder, alignment);
    out.Close();
}

} // namespace kelpo
