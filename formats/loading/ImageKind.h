#pragma once
// The kinds of image a file can be loaded as, the names the command lines and the settings
// give them, and the load of a file as one of them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

class TAccess;

// Detect: whatever the file's content says (see DetectFileKind).
enum class TImageKind { Detect, Raw, Psx, Ram, Elf };

// "raw", "psx", "ram", "elf"; "" for Detect. The command lines' options are these after "--".
std::string_view ImageKindName(TImageKind kind);
// The kind of a name ImageKindName gives; none for any other text, and for "".
std::optional<TImageKind> ImageKindNamed(std::string_view name);

// The kind the file loads as: the one given, or the one its content shows for Detect.
TImageKind ResolveImageKind(TImageKind kind, const std::string& fileName);

// The file loaded as an image of the kind (resolved first), as the main window's load
// buttons load it: an orderly failure has been shown with ShowMessage and sets Failed; an
// I/O error is raised to the caller.
std::unique_ptr<TAccess> LoadImageFile(const std::string& fileName, TImageKind kind);

} // namespace kelpo
