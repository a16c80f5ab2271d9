// kelpo-list: writes the assembly listing of a file without opening a window, for scripts
// and for more files than anyone wants to open by hand. The loads and the listing are the
// ones the windows use, so the output matches "Save Assembly" byte for byte.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/gas/GasWriter.h"
#include "analysis/listing/Listing.h"
#include "analysis/navigation/AddressEntry.h"
#include "analysis/structure/FoundNameList.h"
#include "analysis/structure/Structure.h"
#include "analysis/xrefs/XrefIndex.h"
#include "analysis/xrefs/XrefListing.h"
#include "app/ListDiff.h"
#include "app/Version.h"
#include "app/cmdline/DiscCommands.h"
#include "app/cmdline/ListArguments.h"
#include "base/hextext/HexText.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "base/runtime/Messages.h"
#include "formats/live/ReadOnce.h"
#include "formats/loading/ImageKind.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/Access.h"
#include "image/kinds/EffectiveNames.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

constexpr const char* ProgramName = "kelpo-list";
constexpr int ExitListed = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void Report(const std::string& subject, const std::string& text) {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, subject.c_str(), text.c_str());
}

// The image as the main window's load buttons make it; nullptr when the load failed (its
// messages have gone to standard error by then).
std::unique_ptr<TAccess> LoadImage(const TListOptions& options) {
    bool messageShown = false;
    TScopedMessageHandler toStandardError([&](const std::string& text) {
        Report(options.InputName, text);
        messageShown = true;
    });
    // A warning is told, and the listing goes on.
    TScopedWarningHandler warningsToStandardError(
        [&](const std::string& text) { Report(options.InputName, text); });
    std::unique_ptr<TAccess> image = LoadListedImage(options);
    if (messageShown || image->Failed) return nullptr;
    return image;
}

// The target's memory read once, as a raw file's bytes at the range's start; nullptr when
// the stub could not be read (told on standard error).
std::unique_ptr<TAccess> ReadLiveImage(const TLiveTarget& target) {
    const TLiveSnapshot snapshot = ReadLiveOnce(target.Endpoint, target.First, target.Size);
    if (!snapshot.Problem.empty()) {
        Report("live " + target.Endpoint.Name(), snapshot.Problem);
        return nullptr;
    }
    return std::make_unique<TAcMemory>(target.First, snapshot.Bytes);
}

// "ADDRESS SIZE NAME" per function, in hex and with the name shown there.
void WriteFunctions(TTextFileWriter& out, const TAccess& image,
                    const TProgramStructure& structure) {
    for (const TFunction& function : structure.Functions()) {
        out.Write(THexDigits(function.Start, 8).View());
        out.Write(' ');
        out.Write(THexDigits(function.Size(), 8).View());
        out.Write(' ');
        out.Write(EffectiveName(image, function.Start, true));
        out.Write('\n');
    }
}

// "TABLE ENTRIES JR TARGET..." per jump table.
void WriteJumpTables(TTextFileWriter& out, const TProgramStructure& structure) {
    for (const TJumpTable& table : structure.JumpTables()) {
        out.Write(THexDigits(table.Address, 8).View());
        out.Write(' ');
        out.Write(std::to_string(table.Entries));
        out.Write(' ');
        out.Write(THexDigits(table.Jump, 8).View());
        for (const std::uint32_t target : structure.Targets(table)) {
            out.Write(' ');
            out.Write(THexDigits(target, 8).View());
        }
        out.Write('\n');
    }
}

int List(const TListOptions& options) {
    std::unique_ptr<TAccess> image;
    try {
        image = options.Live ? ReadLiveImage(*options.Live) : LoadImage(options);
    } catch (const EInOutError& error) {
        Report(options.InputName, error.what());
        return ExitFailed;
    }
    if (!image) return ExitFailed;
    for (const std::string& symbolFile : options.SymbolFiles) {
        const TImportOutcome outcome = ImportSymbolFile(*image, symbolFile);
        // A full import says nothing: the listing shows it.
        if (!outcome.Imported || outcome.Skipped != 0)
            std::fprintf(stderr, "%s: %s\n", ProgramName, outcome.Message.c_str());
        if (!outcome.Imported) return ExitFailed;
    }

    // The structure of the image with its symbols, and its names for what has none.
    std::optional<TProgramStructure> structure;
    if (options.Decoding.Structure || options.Functions || options.JumpTables) {
        structure = AnalyseStructure(*image);
        image->FoundNames.Replace(FoundNameRecords(*structure));
    }
    const TProgramStructure* shown = structure ? &*structure : nullptr;

    TR3000 decoder;
    const bool toFile = !options.OutputName.empty();
    // The references to an address, the functions, the jump tables or the whole listing.
    const auto write = [&](TTextFileWriter& out) {
        if (options.Gas) {
            WriteGasAssembly(out, *image);
        } else if (options.ReferencesTo) {
            TXrefIndex index;
            WriteReferenceListing(out, *image, decoder, index, *options.ReferencesTo,
                                  options.Decoding, shown);
        } else if (options.Functions) {
            WriteFunctions(out, *image, *structure);
        } else if (options.JumpTables) {
            WriteJumpTables(out, *structure);
        } else {
            WriteListing(out, *image, decoder, options.Alignment, options.Decoding, shown);
        }
    };
    try {
        SaveWholeTextOrOutput(options.OutputName, write);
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
        options = ParseListArguments(argc, argv);
    } catch (const TListUsageError& error) {
        std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", ProgramName,
                     error.Text.c_str(), ListUsage, ProgramName);
        return ExitUsage;
    }
    if (options.Version) {
        std::printf("%s %s\n", ProgramName, KelpoVersion);
        return std::fflush(stdout) == 0 ? ExitListed : ExitFailed;
    }
    if (options.Help) {
        std::fputs(ListUsage, stdout);
        std::fputs("\n", stdout);
        std::fputs(ListHelp, stdout);
        return std::fflush(stdout) == 0 ? ExitListed : ExitFailed;
    }
    try {
        if (options.DiscFiles || options.Extract) return WriteDiscContents(options, ProgramName);
        if (!options.DiffNames.empty()) return WriteFileDifferences(options);
        return List(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        return ExitFailed;
    }
}
