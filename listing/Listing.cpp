#include "listing/Listing.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "annotate/Annotate.h"
#include "annotate/CodeWindow.h"
#include "hextext/HexText.h"
#include "image/Access.h"
#include "image/EffectiveNames.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"
#include "runtime/FileReplace.h"

namespace kelpo {

namespace {

constexpr std::size_t NameWidth = 8;
// Name, ":  ", address, "  ", four characters, " ": the columns before the decoded text.
constexpr std::size_t FixedColumns = NameWidth + 3 + 8 + 2 + 4 + 1;
char ListingCharacter(std::uint8_t byte) {
    return byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
}

} // namespace

std::string FitToWidth(std::string_view text, std::size_t width) {
    std::string fitted(text.substr(0, width));
    fitted.resize(width, ' ');
    return fitted;
}

std::uint32_t ListingStart(const TAccess& image, std::uint32_t alignment) {
    return image.LowAddress + (alignment % 4);
}

namespace {

// The line of the word at address up to the end of its decoded text, decoded with the
// decoder's options. Built into its callers, so that a listing without options runs the
// code it always ran.
[[gnu::always_inline]] inline void BuildDecodedLine(std::string& line, const TAccess& image,
                                                    TR3000& decoder, std::uint32_t address,
                                                    std::uint32_t word) {
    // The fixed columns are written in place; shrinking the line keeps its storage.
    line.resize(FixedColumns);
    char* column = line.data();
    // FitToWidth's rule, applied to the image's own name rather than a copy of it.
    std::memcpy(column, "        ", NameWidth);
    const std::string_view name = EffectiveName(image, address);
    if (!name.empty()) std::memcpy(column, name.data(), std::min(name.size(), NameWidth));
    column += NameWidth;
    *column++ = ':';
    *column++ = ' ';
    *column++ = ' ';
    std::memcpy(column, THexDigits(address, 8).View().data(), 8);
    column += 8;
    *column++ = ' ';
    *column++ = ' ';
    for (std::uint32_t shift = 0; shift < 32; shift += 8)
        *column++ = ListingCharacter(static_cast<std::uint8_t>(word >> shift));
    *column = ' ';

    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    line.append(decoder.DecodedText);
}

// What follows the decoded text: the annotations of the options (from code, when given,
// the words around the line), then a user's comment, which never replaces them.
void AppendAfterDecodedText(std::string& line, const TAccess& image, TCodeWindow* code,
                            const TR3000& decoder, const TDecodingOptions& options,
                            std::string_view comment) {
    if (code != nullptr)
        AppendAnnotation(line, image, *code, decoder, options);
    else
        AppendAnnotation(line, image, decoder, options);
    if (!comment.empty()) {
        line.append("  ; ");
        line.append(comment);
    }
}

// The whole line of the word at address, which it reads from the image; the decoder
// decodes with the options already.
void BuildLineAt(std::string& line, const TAccess& image, TR3000& decoder, std::uint32_t address,
                 const TDecodingOptions& options) {
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(image.ReadByte(address + i)) << (8 * i);
    BuildDecodedLine(line, image, decoder, address, word);
    const std::string_view comment = CommentAt(image, address);
    if (options.Any() || !comment.empty())
        AppendAfterDecodedText(line, image, nullptr, decoder, options, comment);
}

} // namespace

void BuildListingLine(std::string& line, const TAccess& image, TR3000& decoder,
                      std::uint32_t address, const TDecodingOptions& options) {
    decoder.Options = options;
    BuildLineAt(line, image, decoder, address, options);
}

void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment, const TDecodingOptions& options) {
    std::string line;
    line.reserve(128);
    // Set once: setting them for every line cost the listing several per cent.
    decoder.Options = options;
    const std::uint32_t start = ListingStart(image, alignment);
    // The signed difference ends the loops after the last word that starts below
    // HighAddress, also for a range that wraps past 0xFFFFFFFF.
    if (!options.Bios && !options.Pairs) {
        for (std::uint32_t address = start; SignedDifference(address, image.HighAddress) < 0;
             address += 4) {
            BuildLineAt(line, image, decoder, address, options);
            line.append("\r\n");
            out.Write(line);
        }
        return;
    }
    // The annotations that read a line's neighbours take them from a window moved along
    // with the lines, which reads each word once.
    TCodeWindow code;
    code.Load(image, start);
    for (std::uint32_t address = start; SignedDifference(address, image.HighAddress) < 0;
         address += 4) {
        BuildDecodedLine(line, image, decoder, address, code.Word(0));
        AppendAfterDecodedText(line, image, &code, decoder, options, CommentAt(image, address));
        line.append("\r\n");
        out.Write(line);
        code.Next(image);
    }
}

void SaveWholeText(const std::string& fileName,
                   const std::function<void(TTextFileWriter&)>& write) {
    // Only something that is a file and not a stream can be replaced by a rename; a
    // folder is left to the replacement, which refuses it.
    struct stat target {};
    const bool stream = ::stat(fileName.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
                        !S_ISDIR(target.st_mode);
    if (!stream) {
        ReplaceTextFile(fileName, write);
        return;
    }
    TTextFileWriter out;
    out.Rewrite(fileName);
    write(out);
    out.Close();
}

void SaveListing(const std::string& fileName, const TAccess& image, TR3000& decoder,
                 std::uint32_t alignment, const TDecodingOptions& options) {
    SaveWholeText(fileName, [&](TTextFileWriter& out) {
        WriteListing(out, image, decoder, alignment, options);
    });
}

} // namespace kelpo
