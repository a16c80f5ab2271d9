#pragma once
// Disc files loaded as images, as the same files extracted would load: each is copied to a
// private temporary folder that the image keeps, and reads again from, while it lives.

#include <cstdint>
#include <memory>
#include <string>

#include "formats/loading/ImageKind.h"

namespace kelpo {

class TAccess;
class TDisc;
struct TDiscEntry;

// The largest disc file loaded as an image: more than any kind takes (an ELF file's
// sections may hold more than its 8 MiB of segments), and far less than a movie.
inline constexpr std::uint64_t MaxDiscImageBytes = 64 << 20;

// The disc file loaded as kind: Detect as its content shows, as for a file on disk; Raw
// at rawBase. nullptr, with problem saying why, for a file that cannot be read as code (a
// folder, a Form 2 or CD audio file, one larger than MaxDiscImageBytes, a bad sector). An
// orderly failure of the kind's load has been shown with ShowMessage and sets Failed; an
// I/O error is raised. The kind it was loaded as goes to loadedAs when given.
std::unique_ptr<TAccess> LoadDiscFileImage(const TDisc& disc, const TDiscEntry& entry,
                                           TImageKind kind, std::uint32_t rawBase,
                                           std::string& problem, TImageKind* loadedAs = nullptr);

// The disc image loaded as its boot executable, as LoadImageFile loads a disc: a disc that
// cannot be read, or that does not hold its boot executable, is shown with ShowMessage
// ("Cant read disc image: ...") and gives an image that has Failed; the entries skipped
// are shown as warnings.
std::unique_ptr<TAccess> LoadDiscBootImage(const std::string& fileName);

// The boot executable's entry, or "" and problem set (the text begins "Cant read disc
// image: " when the disc does not hold it).
const TDiscEntry* BootEntryOf(const TDisc& disc, std::string& problem);

} // namespace kelpo
