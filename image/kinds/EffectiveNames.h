#pragma once
// The name an image shows for an address. An image has three ranks of names: the user's
// own, those imported from symbol files, and the header values of a PS-X EXE. The user's
// name wins, else the last-imported name, else the last-added header name. The names that
// the structure analysis found come last of all, and only where the caller asks for them
// (withFound): a face without the structure option shows what it always has.

#include <cstdint>
#include <functional>
#include <string_view>

#include "image/kinds/Access.h"

namespace kelpo {

enum class TNameSource : std::uint8_t { User, Imported, Header, Found };

struct TEffectiveName {
    std::uint32_t Address = 0;
    std::string_view Name;
    std::string_view Description; // empty for the user's names
    TNameSource Source = TNameSource::Header;
};

// The name shown for the address, or "" when there is none. Valid until the image's
// names next change.
std::string_view EffectiveName(const TAccess& image, std::uint32_t address, bool withFound = false);
// The user's comment of the address, or "".
std::string_view CommentAt(const TAccess& image, std::uint32_t address);

// Where one run of lookups stands in an image's names, such as a listing's lines asking
// for rising addresses. Made after the image's names last changed, and used only while
// they stay so. Lookups through fingers change nothing in the image, so threads listing
// parts of one image may each have their own.
struct TNameFingers {
    // Brings the symbol table's indexes up to date: the one lookup that changes the image,
    // made by the thread that owns it before any other thread looks.
    explicit TNameFingers(const TAccess& image, bool withFound = false);
    // The found names are looked at too.
    bool WithFound = false;
    std::size_t Symbols = 0;
    std::size_t Found = 0;
    TUserNames::TFinger Names;
    TUserNames::TFinger Comments;
};

// EffectiveName and CommentAt through the fingers.
std::string_view EffectiveName(const TAccess& image, std::uint32_t address, TNameFingers& fingers);
std::string_view CommentAt(const TAccess& image, std::uint32_t address, TNameFingers& fingers);

// The first address above address that has a name of any rank or a comment, 2^32 when none
// has: the lines between have neither, so a listing need not ask for them.
std::uint64_t NextNamedAddress(const TAccess& image, std::uint32_t address, TNameFingers& fingers);

// What a listing asks at one of its lines: the name and the comment of the address, and
// NextNamedAddress, in one pass through the fingers.
struct TLineNames {
    std::string_view Name;
    std::string_view Comment;
    std::uint64_t NextNamed = 0;
};
TLineNames LineNames(const TAccess& image, std::uint32_t address, TNameFingers& fingers);

// Calls visit once for every address that has a name, in rising unsigned address order,
// with the name that wins there. The names must not change while visit runs.
void ForEachEffectiveName(const TAccess& image,
                          const std::function<void(const TEffectiveName&)>& visit,
                          bool withFound = false);

} // namespace kelpo
