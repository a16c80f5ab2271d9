/*
 * Serves kelpo-list's disc options. LoadListedImage loads the input plainly or, with --disc-file,
 * opens the disc and loads one of its files; every failure becomes a Failed image after
 * ShowMessage. WriteDiscContents opens the disc, tells its problems, and writes either the file
 * list or one file's bytes, to a file or to standard output, returning 0 or 1.
 */
#include "app/cmdline/DiscCommands.h"

#include <cstdio>
#include <unistd.h>

#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "base/runtime/Messages.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscExtract.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/disc/DiscImage.h"
#include "image/kinds/AcFile.h"

namespace kelpo {

namespace {

// Failures come back as an empty TAcFile with Failed set after the message, just as a failed file
// load does, so callers check one flag.
std::unique_ptr<TAccess> FailedImage(const std::string& text) {
    ShowMessage(text);
    auto image = std::make_unique<TAcFile>();
    image->Failed = true;
    return image;
}

std::string NotOnDisc(const std::string& path) {
    return path + ": no such file on the disc";
}

// One line per file, "LBA SIZE PATH" with numbers in decimal; folders are skipped.
void WriteFileList(TTextFileWriter& out, const TDisc& disc) {
    for (const TDiscEntry& entry : disc.Entries()) {
        if (entry.Folder) continue;
        out.Write(std::to_string(entry.Lba));
        out.Write(' ');
        out.Write(std::to_string(entry.Size));
        out.Write(' ');
        out.Write(entry.Path);
        out.Write('\n');
    }
}

} // namespace

std::unique_ptr<TAccess> LoadListedImage(const TListOptions& options) {
    // Without --disc-file the input loads plainly as its kind at the base.
    if (!options.DiscFile) return LoadImageFile(options.InputName, options.Kind, options.Base);
    TDisc disc;
    if (const std::string failure = disc.Open(options.InputName); !failure.empty())
        return FailedImage(failure);
    // Problems the disc reports are only warnings, and the load goes on.
    for (const std::string& note : disc.Problems())
        ShowWarning(note);
    const TDiscEntry* entry = disc.Find(*options.DiscFile);
    if (!entry) return FailedImage(NotOnDisc(*options.DiscFile));
    std::string problem;
    std::unique_ptr<TAccess> image =
        LoadDiscFileImage(disc, *entry, options.Kind, options.Base, problem);
    return image ? std::move(image) : FailedImage(problem);
}

int WriteDiscContents(const TListOptions& options, const char* programName) {
    const auto report = [&](const std::string& subject, const std::string& text) {
        std::fprintf(stderr, "%s: %s: %s\n", programName, subject.c_str(), text.c_str());
    };
    TDisc disc;
    if (const std::string failure = disc.Open(options.InputName); !failure.empty()) {
        report(options.InputName, failure);
        return 1;
    }
    for (const std::string& note : disc.Problems())
        report(options.InputName, note);
    const bool toFile = !options.OutputName.empty();
    try {
        // --disc-files is handled first, so when both options are given only the list is written.
        if (options.DiscFiles) {
            SaveWholeTextOrOutput(options.OutputName,
                                  [&](TTextFileWriter& out) { WriteFileList(out, disc); });
            return 0;
        }
        const TDiscEntry* entry = disc.Find(*options.Extract);
        // Whether the file can be read is checked before any byte is written; a missing path gives
        // the same "no such file" text as the load.
        std::string problem = entry ? ReadProblem(disc.Sectors(), *entry, TDiscReading::Extracted)
                                    : NotOnDisc(*options.Extract);
        if (problem.empty()) {
            // With an output name the file is extracted there; otherwise its bytes are streamed to
            // standard output in pieces.
            if (toFile) {
                problem = ExtractDiscFileTo(disc.Sectors(), *entry, options.OutputName);
            } else {
                TTextFileWriter out;
                out.AttachHandle(STDOUT_FILENO);
                problem = ReadDiscFile(
                    disc.Sectors(), *entry, TDiscReading::Extracted,
                    [&](std::span<const std::uint8_t> piece) {
                        out.Write(std::string_view(reinterpret_cast<const char*>(piece.data()),
                                                   piece.size()));
                    });
                out.Close();
            }
        }
        // A problem from the check, the extraction or the read is told under the disc image's
        // name.
        if (!problem.empty()) {
            report(options.InputName, problem);
            return 1;
        }
    } catch (const EInOutError& error) {
        // I/O errors are told under the output's name, as standard output when no file was named.
        report(toFile ? options.OutputName : "standard output", error.what());
        return 1;
    }
    return 0;
}

} // namespace kelpo
