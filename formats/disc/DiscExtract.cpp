#include "formats/disc/DiscExtract.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "formats/disc/DiscFileList.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/disc/DiscSectors.h"

namespace kelpo {

namespace {

// The longest name a folder entry of Linux file systems may have.
constexpr std::size_t MaxNameBytes = 255;

void WriteAll(int handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) RaiseInOutError(errno, TFileAction::Writing);
        if (put == 0) RaiseInOutError(ENOSPC, TFileAction::Writing);
        done += static_cast<std::size_t>(put);
    }
}

// Why a name from the disc may not stand as one name below a folder, or "".
std::string NameProblem(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return "an empty name, \".\" or \"..\"";
    if (name.size() > MaxNameBytes) return "a name longer than 255 bytes";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) return "a name with '/' or a control byte";
    }
    return "";
}

enum class TPlace : std::uint8_t { Missing, File, Folder, Other };

TPlace PlaceOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return TPlace::Missing;
    if (S_ISLNK(status.st_mode)) return TPlace::Other;
    if (S_ISDIR(status.st_mode)) return TPlace::Folder;
    if (S_ISREG(status.st_mode)) return TPlace::File;
    return TPlace::Other;
}

// The name below folder where the path goes. The folders on the way (and the last name too,
// for a folder) are made when make is set and must be real folders, not links. "" with
// problem set when a name is unfit or a place on the way is not a real folder.
std::string PlaceBelow(const std::string& folder, std::string_view path, bool make,
                       bool folderEntry, std::string& problem) {
    problem.clear();
    // The chosen folder itself may be reached through a link: the user named it.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        problem = folder + " is not a folder";
        return "";
    }
    std::string shown = "/";
    shown += path;
    // Every name is checked before any folder is made for the path.
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        if (const std::string unfit = NameProblem(path.substr(at, slash - at)); !unfit.empty()) {
            problem = shown + " has " + unfit + "; not written";
            return "";
        }
        at = slash + 1;
    }
    std::string place = folder;
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = path.find('/', at);
        const std::string_view name =
            path.substr(at, slash == std::string_view::npos ? slash : slash - at);
        place += "/";
        place += name;
        const bool last = slash == std::string_view::npos;
        if (!last || folderEntry) {
            TPlace kind = PlaceOf(place);
            if (kind == TPlace::Missing && make) {
                if (::mkdir(place.c_str(), 0777) != 0 && errno != EEXIST)
                    RaiseInOutError(errno, TFileAction::CreatingOpen);
                kind = PlaceOf(place);
            }
            if (kind != TPlace::Folder) {
                problem = place + " is not a folder (a file, a link or missing); " + shown +
                          " not written";
                return "";
            }
        } else if (const TPlace kind = PlaceOf(place);
                   kind != TPlace::Missing && kind != TPlace::File) {
            problem = place + " is a folder, a link or a device; " + shown + " not written";
            return "";
        }
        if (last) return place;
        at = slash + 1;
    }
}

} // namespace

std::string ExtractDiscFileTo(const TDiscSectors& sectors, const TDiscEntry& entry,
                              const std::string& target) {
    if (const std::string problem = ReadProblem(sectors, entry, TDiscReading::Extracted);
        !problem.empty())
        return problem;
    // A disc problem inside the write is carried out of it by this exception.
    struct TDiscFailure {
        std::string Text;
    };
    try {
        ReplaceFile(target, [&](int handle) {
            const std::string failure =
                ReadDiscFile(sectors, entry, TDiscReading::Extracted,
                             [&](std::span<const std::uint8_t> piece) { WriteAll(handle, piece); });
            if (!failure.empty()) throw TDiscFailure{failure};
        });
    } catch (const TDiscFailure& failure) {
        return failure.Text;
    }
    return "";
}

std::string ExtractDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry,
                            const std::string& folder) {
    std::string problem;
    const std::string target = PlaceBelow(folder, entry.Name(), false, false, problem);
    if (!problem.empty()) return problem;
    return ExtractDiscFileTo(sectors, entry, target);
}

TExtractReport ExtractAllDiscFiles(const TDiscSectors& sectors,
                                   const std::vector<TDiscEntry>& entries,
                                   const std::string& folder) {
    TExtractReport report;
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        report.Problems.push_back(folder + " is not a folder");
        return report;
    }
    for (const TDiscEntry& entry : entries) {
        std::string problem;
        if (entry.Folder) {
            PlaceBelow(folder, entry.Path, true, true, problem);
            if (problem.empty())
                ++report.Folders;
            else
                report.Problems.push_back(problem);
            continue;
        }
        // A file that cannot be read makes no folders for itself.
        problem = ReadProblem(sectors, entry, TDiscReading::Extracted);
        std::string target;
        if (problem.empty()) target = PlaceBelow(folder, entry.Path, true, false, problem);
        if (problem.empty()) problem = ExtractDiscFileTo(sectors, entry, target);
        if (problem.empty())
            ++report.Files;
        else
            report.Problems.push_back(problem);
    }
    return report;
}

} // namespace kelpo
