/*
 * Loads each --diff file with the options' kind and base, sending its messages and warnings to
 * standard error under its name. It then compares all the loaded images together and writes one
 * text line per difference, to the output file or to standard output. A file that fails to load
 * ends the run before the comparison; a write error is told under the output's name.
 */
#include "app/ListDiff.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/compare/DiffText.h"
#include "analysis/compare/ImageCompare.h"
#include "app/cmdline/ListArguments.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "base/runtime/Messages.h"
#include "formats/loading/ImageKind.h"
#include "image/kinds/Access.h"

namespace kelpo {
namespace {

// The exit status does not depend on whether anything differs.
constexpr int ExitCompared = 0;
constexpr int ExitFailed = 1;

void Report(const std::string& subject, const std::string& text) {
    std::fprintf(stderr, "kelpo-list: %s: %s\n", subject.c_str(), text.c_str());
}

// The file as kelpo-list lists it; nullptr when it cannot be loaded (told by then).
std::unique_ptr<TAccess> LoadCompared(const std::string& name, TImageKind kind,
                                      std::uint32_t base) {
    // Any message at all, even with an image returned, counts as a failed load; warnings are only
    // told.
    bool messageShown = false;
    TScopedMessageHandler toStandardError([&](const std::string& text) {
        Report(name, text);
        messageShown = true;
    });
    TScopedWarningHandler warningsToStandardError(
        [&](const std::string& text) { Report(name, text); });
    try {
        std::unique_ptr<TAccess> image = LoadImageFile(name, kind, base);
        if (messageShown || image->Failed) return nullptr;
        return image;
    } catch (const EInOutError& error) {
        Report(name, error.what());
        return nullptr;
    }
}

} // namespace

int WriteFileDifferences(const TListOptions& options) {
    std::vector<std::unique_ptr<TAccess>> images;
    std::vector<const TAccess*> compared;
    // Every file is tried, so that one run tells of each that cannot be loaded.
    bool loaded = true;
    for (const std::string& name : options.DiffNames) {
        images.push_back(LoadCompared(name, options.Kind, options.Base));
        // Once a file fails, loaded stays false, but the loop goes on so every failing file is
        // told.
        loaded = loaded && images.back() != nullptr;
        compared.push_back(images.back().get());
    }
    if (!loaded) return ExitFailed;

    // compared holds raw pointers into images, which outlives both the comparison and the write.
    const std::vector<TDifference> differences = CompareImages(compared);
    const auto write = [&](TTextFileWriter& out) {
        std::string line;
        for (const TDifference& difference : differences) {
            // One line buffer is cleared and reused for each difference.
            line.clear();
            AppendDifferenceLine(line, difference, compared);
            out.Write(line);
        }
    };
    // Only picks the name an output error is told under.
    const bool toFile = !options.OutputName.empty();
    try {
        SaveWholeTextOrOutput(options.OutputName, write);
    } catch (const EInOutError& error) {
        Report(toFile ? options.OutputName : "standard output", error.what());
        return ExitFailed;
    }
    return ExitCompared;
}

} // namespace kelpo
