#pragma once
// The kinds of image a file can be loaded as, the names the command lines and the settings
// give them, and the load of a file as one of them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

class TAccess;

// Detect: whatever the file's content says (see DetectFileKind). Disc: a disc image, loaded
// as its boot executable.
enum class TImageKind { Detect, Raw, Psx, Ram, Elf, Disc };

// "raw", "psx", "ram", "elf", "disc"; "" for Detect. The command lines' options are these
// after "--".
std::string_view ImageKindName(TImageKind kind);
// The kind of a name ImageKindName gives; none for any other text, and for "".
std::optional<TImageKind> ImageKindNamed(std::string_view name);

// The kind the file loads as: the one given, or the one its content shows for Detect. A
// disc image is told by its content before the sizes of RAM dumps are tried, so that a disc
// of exactly 2 or 8 MiB is still a disc.
TImageKind ResolveImageKind(TImageKind kind, const std::string& fileName);

// What an image keeps alive as long as it lives: the temporary copy of a disc file that it
// was loaded from, and reads again from.
struct TImageKeep {
    virtual ~TImageKeep() = default;
};

// The file loaded as an image of the kind (resolved first), as the main window's load
// buttons load it: an orderly failure has been shown with ShowMessage and sets Failed; an
// I/O error is raised to the caller. A raw file's first byte lies at rawBase. A disc image
// loads as its boot executable (see LoadDiscBootImage).
std::unique_ptr<TAccess> LoadImageFile(const std::string& fileName, TImageKind kind,
                                       std::uint32_t rawBase = 0,
                                       std::unique_ptr<TImageKeep> keep = nullptr);

} // namespace kelpo
