/*
 * Loads a disc file as an image by copying it out: LoadDiscFileImage checks that the entry can be
 * read as code and fits MaxDiscImageBytes, extracts it into a fresh TDiscFileCopy folder, and
 * hands that folder to LoadImageFile as the image's keep, so the file stays on disk as long as the
 * image. LoadDiscBootImage opens a disc, finds its boot entry through BootEntryOf and loads it the
 * same way, turning each failure into a shown message and an image that has Failed.
 */
#include "formats/disc/DiscImage.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscExtract.h"
#include "formats/disc/DiscFileRead.h"
#include "image/kinds/AcFile.h"

namespace kelpo {

namespace {

// A folder of its own below the system's temporary folder, holding one file, gone with it.
class TDiscFileCopy final : public TImageKeep {
public:
    // Folder stays empty until mkdtemp succeeds, so a failed MakeFolder removes nothing; errors on
    // removal are ignored, since a destructor has no way to report them.
    ~TDiscFileCopy() override {
        if (Folder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    // Makes the folder; raises EInOutError when it cannot.
    void MakeFolder() {
        std::error_code error;
        std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        // Falls back to /tmp when the system names no temporary folder.
        if (error) temp = "/tmp";
        std::string pattern = (temp / "kelpo-disc-XXXXXX").string();
        // mkdtemp replaces the XXXXXX within pattern itself and creates the folder with access for
        // its owner only.
        if (::mkdtemp(pattern.data()) == nullptr) RaiseInOutError(errno, TFileAction::Writing);
        Folder = pattern;
    }

    std::string Folder;
};

} // namespace

std::unique_ptr<TAccess> LoadDiscFileImage(const TDisc& disc, const TDiscEntry& entry,
                                           TImageKind kind, std::uint32_t rawBase,
                                           std::string& problem, TImageKind* loadedAs) {
    problem = ReadProblem(disc.Sectors(), entry, TDiscReading::Code);
    if (problem.empty() && ContentBytes(entry, TDiscReading::Code) > MaxDiscImageBytes)
        problem =
            entry.Path + " is too large to load as code (" + std::to_string(entry.Size) + " bytes)";
    if (!problem.empty()) return nullptr;
    auto copy = std::make_unique<TDiscFileCopy>();
    // An exception from here or from the extract's writes destroys copy, and with it any folder
    // made.
    copy->MakeFolder();
    // The name as on the disc, which was checked to stand as one name when the list was read.
    problem = ExtractDiscFile(disc.Sectors(), entry, copy->Folder);
    // On a refused extract copy is destroyed on return, removing its folder.
    if (!problem.empty()) return nullptr;
    const std::string file = copy->Folder + "/" + std::string(entry.Name());
    // A disc on the disc is loaded as bytes: one level of disc at a time.
    TImageKind loadAs = ResolveImageKind(kind, file);
    if (loadAs == TImageKind::Disc) loadAs = TImageKind::Raw;
    if (loadedAs) *loadedAs = loadAs;
    // copy moves into the image, whose lifetime now decides when the folder is removed.
    return LoadImageFile(file, loadAs, rawBase, std::move(copy));
}

const TDiscEntry* BootEntryOf(const TDisc& disc, std::string& problem) {
    problem.clear();
    const TDiscEntry* boot = disc.BootEntry();
    if (!boot)
        problem = std::string(DiscFailureLead) + "the boot executable " + disc.BootPath() +
                  " is not on the disc" + (disc.HasSystemCnf() ? "" : " (it has no SYSTEM.CNF)");
    return boot;
}

std::unique_ptr<TAccess> LoadDiscBootImage(const std::string& fileName) {
    // Each failure is shown once here, and the caller still gets an image, with Failed set.
    const auto failed = [](const std::string& text) {
        ShowMessage(text);
        auto image = std::make_unique<TAcFile>();
        image->Failed = true;
        return image;
    };
    TDisc disc;
    if (const std::string failure = disc.Open(fileName); !failure.empty()) return failed(failure);
    // Skipped entries do not stop the load; each is only shown as a warning.
    for (const std::string& note : disc.Problems())
        ShowWarning(note);
    std::string problem;
    const TDiscEntry* boot = BootEntryOf(disc, problem);
    if (!boot) return failed(problem);
    // Detect lets the boot file's own content choose its kind; rawBase 0 matters only if that
    // resolves to Raw.
    std::unique_ptr<TAccess> image = LoadDiscFileImage(disc, *boot, TImageKind::Detect, 0, problem);
    // LoadDiscFileImage's problem has no lead, unlike BootEntryOf's, so it is added here.
    if (!image) return failed(std::string(DiscFailureLead) + problem);
    return image;
}

} // namespace kelpo
