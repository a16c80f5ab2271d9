// kelpo-list: writes the assembly listing of a file without opening a window, for scripts
// and for more files than anyone wants to open by hand. The loads and the listing are the
// ones the windows use, so the output matches "Save Assembly" byte for byte.

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "image/AcFile.h"
#include "image/AcFilePSE.h"
#include "listing/Listing.h"
#include "r3000/DecodingOptions.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"
#include "runtime/Messages.h"

namespace kelpo {
namespace {

constexpr const char* ProgramName = "kelpo-list";
constexpr int ExitListed = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view PsxSignature = "PS-X EXE";

constexpr const char* UsageLine = "Usage: kelpo-list [--raw | --psx] [--align N] [-o OUT] FILE\n";

constexpr const char* HelpText =
    "Writes the assembly listing of FILE, the same listing that \"Save Assembly\" in a\n"
    "disassembly window of Kelpo writes: one line per 32-bit word of the image, from its\n"
    "lowest address to the last word that starts below its highest address. Each line\n"
    "holds the symbol name (8 columns), \":  \", the address in 8 hex digits, two spaces,\n"
    "the word's four bytes as characters (\".\" for bytes outside 32..126), a space and\n"
    "the MIPS R3000 instruction. Lines end with CR LF.\n"
    "\n"
    "Options:\n"
    "  --raw       load FILE as raw bytes at address 0\n"
    "  --psx       load FILE as a PS-X EXE at the load address in its header, with the\n"
    "              header values as symbols\n"
    "              Without either, a file that begins with the bytes \"PS-X EXE\" loads\n"
    "              as a PS-X EXE and any other file as raw bytes.\n"
    "  --align N   start N bytes (0, 1, 2 or 3) past the lowest address, as a window\n"
    "              whose current address has that offset modulo 4 does; default 0\n"
    "  -M LIST     decode for the PlayStation, as the options in LIST say, separated by\n"
    "              commas (also -MLIST; -M may be given more than once):\n"
    "                gte    the GTE's commands and register names, CTCz, BCzF, BCzT, RFE\n"
    "                bios   calls into the BIOS named: \"  ; A(3Fh) printf\"\n"
    "                pairs  addresses built by LUI and a low half: \"  ; 0x80012340\"\n"
    "                names  symbol names after targets and addresses: \" <main>\"\n"
    "                psx    all four\n"
    "              Without -M every word reads as on the R3000 alone.\n"
    "  -o OUT      write the listing to the file OUT, replacing it if it exists;\n"
    "              without -o the listing goes to standard output\n"
    "  -h, --help  show this text and exit\n"
    "  --          end of options; the next argument is FILE\n"
    "\n"
    "Files of up to 2,000,000 bytes can be loaded. Problems go to standard error in the\n"
    "program's own words, for example \"File Too Large.\", \"Cant open file\",\n"
    "\"File not found\", \"File access denied\" or \"Disk full\".\n"
    "\n"
    "Exit status: 0 when the listing was written, 1 when the file could not be loaded or\n"
    "the listing could not be written (what was written stays), 2 for bad arguments.\n";

enum class TImageKind { Detect, Raw, Psx };

struct TListOptions {
    TImageKind Kind = TImageKind::Detect;
    std::uint32_t Alignment = 0;
    TDecodingOptions Decoding;
    std::string InputName;
    std::string OutputName; // empty: standard output
    bool Help = false;
};

// Thrown for arguments that cannot be used; the text says what is wrong.
struct TUsageError {
    std::string Text;
};

void Report(const std::string& subject, const std::string& text) {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, subject.c_str(), text.c_str());
}

void AddDecoding(std::string_view list, TDecodingOptions& decoding) {
    std::string badName;
    if (!AddDecodingOptions(list, decoding, badName))
        throw TUsageError{"unknown decoding option '" + badName +
                          "' in -M (known: " + std::string(DecodingOptionNames) + ")"};
}

std::uint32_t ParseAlignment(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '3')
        throw TUsageError{"--align takes 0, 1, 2 or 3, not '" + std::string(text) + "'"};
    return static_cast<std::uint32_t>(text[0] - '0');
}

TListOptions ParseArguments(int argc, char** argv) {
    TListOptions options;
    bool inputGiven = false;
    bool optionsEnded = false;
    auto value = [&](int& index, std::string_view option) -> std::string_view {
        if (index + 1 >= argc) throw TUsageError{std::string(option) + " needs a value"};
        return argv[++index];
    };
    auto setKind = [&](TImageKind kind) {
        if (options.Kind != TImageKind::Detect && options.Kind != kind)
            throw TUsageError{"--raw and --psx cannot be given together"};
        options.Kind = kind;
    };
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--")
                optionsEnded = true;
            else if (argument == "-h" || argument == "--help")
                options.Help = true;
            else if (argument == "--raw")
                setKind(TImageKind::Raw);
            else if (argument == "--psx")
                setKind(TImageKind::Psx);
            else if (argument == "--align")
                options.Alignment = ParseAlignment(value(index, argument));
            else if (argument == "-M")
                AddDecoding(value(index, argument), options.Decoding);
            else if (argument.starts_with("-M"))
                AddDecoding(argument.substr(2), options.Decoding);
            else if (argument == "-o") {
                options.OutputName = value(index, argument);
                if (options.OutputName.empty()) throw TUsageError{"-o needs a file name"};
            } else
                throw TUsageError{"unknown option '" + std::string(argument) + "'"};
            continue;
        }
        if (inputGiven) throw TUsageError{"only one FILE can be listed at a time"};
        options.InputName = argument;
        inputGiven = true;
    }
    if (!options.Help && !inputGiven) throw TUsageError{"no FILE given"};
    return options;
}

// A file that cannot be read here is taken as raw: its load then reports why.
TImageKind DetectKind(const std::string& name) {
    TReadOnlyFile file;
    if (!file.Open(name)) return TImageKind::Raw;
    char start[PsxSignature.size()] = {};
    const std::size_t got = file.Read(start, sizeof start);
    return std::string_view(start, got) == PsxSignature ? TImageKind::Psx : TImageKind::Raw;
}

// The image as the main window's load buttons make it; nullptr when the load failed (its
// messages have gone to standard error by then).
std::unique_ptr<TAccess> LoadImage(const TListOptions& options) {
    const TImageKind kind =
        options.Kind == TImageKind::Detect ? DetectKind(options.InputName) : options.Kind;
    bool messageShown = false;
    TScopedMessageHandler toStandardError([&](const std::string& text) {
        Report(options.InputName, text);
        messageShown = true;
    });
    std::unique_ptr<TAccess> image;
    if (kind == TImageKind::Psx) {
        auto psx = std::make_unique<TAcFilePSE>();
        psx->LoadFromFile(options.InputName);
        image = std::move(psx);
    } else {
        auto raw = std::make_unique<TAcFile>();
        raw->LoadFromFile(options.InputName);
        image = std::move(raw);
    }
    if (messageShown || image->Failed) return nullptr;
    return image;
}

int List(const TListOptions& options) {
    std::unique_ptr<TAccess> image;
    try {
        image = LoadImage(options);
    } catch (const EInOutError& error) {
        Report(options.InputName, error.what());
        return ExitFailed;
    }
    if (!image) return ExitFailed;

    TR3000 decoder;
    const bool toFile = !options.OutputName.empty();
    try {
        if (toFile) {
            SaveListing(options.OutputName, *image, decoder, options.Alignment, options.Decoding);
        } else {
            TTextFileWriter out;
            out.AttachHandle(STDOUT_FILENO);
            WriteListing(out, *image, decoder, options.Alignment, options.Decoding);
            out.Close();
        }
    } catch (const EInOutError& error) {
        Report(toFile ? options.OutputName : "standard output", error.what());
        return ExitFailed;
    }
    return ExitListed;
}

} // namespace
} // namespace kelpo

int main(int argc, char** argv) {
    using namespace kelpo;
    TListOptions options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", ProgramName,
                     error.Text.c_str(), UsageLine, ProgramName);
        return ExitUsage;
    }
    if (options.Help) {
        std::fputs(UsageLine, stdout);
        std::fputs("\n", stdout);
        std::fputs(HelpText, stdout);
        return std::fflush(stdout) == 0 ? ExitListed : ExitFailed;
    }
    try {
        return List(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        return ExitFailed;
    }
}
