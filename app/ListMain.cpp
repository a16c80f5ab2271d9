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
#include <unistd.h>
#include <vector>

#include "analysis/gas/GasWriter.h"
#include "analysis/listing/Listing.h"
#include "analysis/navigation/AddressEntry.h"
#include "analysis/xrefs/XrefIndex.h"
#include "analysis/xrefs/XrefListing.h"
#include "app/Version.h"
#include "app/cmdline/ListArguments.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "base/runtime/Messages.h"
#include "formats/loading/ImageKind.h"
#include "formats/symbols/Import.h"
#include "image/kinds/Access.h"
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
    std::unique_ptr<TAccess> image = LoadImageFile(options.InputName, options.Kind);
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
    for (const std::string& symbolFile : options.SymbolFiles) {
        const TImportOutcome outcome = ImportSymbolFile(*image, symbolFile);
        // A full import says nothing: the listing shows it.
        if (!outcome.Imported || outcome.Skipped != 0)
            std::fprintf(stderr, "%s: %s\n", ProgramName, outcome.Message.c_str());
        if (!outcome.Imported) return ExitFailed;
    }

    TR3000 decoder;
    const bool toFile = !options.OutputName.empty();
    // The references to an address, or the whole listing.
    const auto write = [&](TTextFileWriter& out) {
        if (options.Gas) {
            WriteGasAssembly(out, *image);
        } else if (options.ReferencesTo) {
            TXrefIndex index;
            WriteReferenceListing(out, *image, decoder, index, *options.ReferencesTo,
                                  options.Decoding);
        } else {
            WriteListing(out, *image, decoder, options.Alignment, options.Decoding);
        }
    };
    try {
        if (toFile) {
            SaveWholeText(options.OutputName, write);
        } else {
            TTextFileWriter out;
            out.AttachHandle(STDOUT_FILENO);
            write(out);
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
        return List(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        return ExitFailed;
    }
}
