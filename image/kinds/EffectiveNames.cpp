/*
 * Picks the name shown at an address from three sources, by rank: the user's own name, then the
 * symbol table's effective name, then, when asked for, a found name. The plain forms search each
 * source afresh; the forms taking TNameFingers carry one finger per source across calls. LineNames
 * gathers a line's name, comment and next named address at once, and ForEachEffectiveName merges
 * all sources into one address-ordered walk.
 */
#include "image/kinds/EffectiveNames.h"

#include <algorithm>

namespace kelpo {

std::string_view EffectiveName(const TAccess& image, std::uint32_t address, bool withFound) {
    if (const std::string* own = image.UserNames.Name(address)) return *own;
    const std::string_view name = image.Symbols.EffectiveName(address);
    // An empty symbol name falls through to the found names only when withFound is set; otherwise
    // the empty view itself is returned.
    if (!name.empty() || !withFound) return name;
    const TFoundNameRec* found = image.FoundNames.Find(address);
    return found ? std::string_view(found->Name) : std::string_view();
}

std::string_view CommentAt(const TAccess& image, std::uint32_t address) {
    const std::string* comment = image.UserNames.Comment(address);
    return comment ? std::string_view(*comment) : std::string_view();
}

TNameFingers::TNameFingers(const TAccess& image, bool withFound)
    : WithFound(withFound), Names(image.UserNames.NamesFinger()),
      Comments(image.UserNames.CommentsFinger()) {
    // The symbol table is indexed once here, before any lookup through these fingers.
    image.Symbols.Index();
}

namespace {

std::string_view FoundName(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    const TFoundNameRec* found = image.FoundNames.FindFrom(address, fingers.Found);
    return found ? std::string_view(found->Name) : std::string_view();
}

} // namespace

std::string_view EffectiveName(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    if (const std::string* own = image.UserNames.NameFrom(address, fingers.Names)) return *own;
    const std::string_view name = image.Symbols.EffectiveNameFrom(address, fingers.Symbols);
    if (!name.empty() || !fingers.WithFound) return name;
    return FoundName(image, address, fingers);
}

std::string_view CommentAt(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    const std::string* comment = image.UserNames.CommentFrom(address, fingers.Comments);
    return comment ? std::string_view(*comment) : std::string_view();
}

std::uint64_t NextNamedAddress(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    // The smallest of the sources' next addresses; found names take part only when the fingers
    // were made with them.
    std::uint64_t next =
        std::min(image.UserNames.FirstAbove(address, fingers.Names, fingers.Comments),
                 image.Symbols.FirstAddressAbove(address, fingers.Symbols));
    if (fingers.WithFound)
        next = std::min(next, image.FoundNames.FirstAbove(address, fingers.Found));
    return next;
}

TLineNames LineNames(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    TLineNames line;
    // The symbol lookup also sets line.NextNamed, which the user's names and the found names can
    // only lower.
    const std::string_view imported =
        image.Symbols.EffectiveNameFrom(address, fingers.Symbols, line.NextNamed);
    // Most images have none of the user's names; their maps are then not asked at all.
    const std::string* own = nullptr;
    if (!image.UserNames.Empty()) {
        own = image.UserNames.NameFrom(address, fingers.Names);
        if (const std::string* comment = image.UserNames.CommentFrom(address, fingers.Comments))
            line.Comment = *comment;
        line.NextNamed = std::min(
            line.NextNamed, image.UserNames.FirstAbove(address, fingers.Names, fingers.Comments));
    }
    // A user name outranks the imported one; a found name fills in only where both are empty.
    line.Name = own ? std::string_view(*own) : imported;
    if (fingers.WithFound) {
        if (line.Name.empty()) line.Name = FoundName(image, address, fingers);
        line.NextNamed =
            std::min(line.NextNamed, image.FoundNames.FirstAbove(address, fingers.Found));
    }
    return line;
}

void ForEachEffectiveName(const TAccess& image,
                          const std::function<void(const TEffectiveName&)>& visit, bool withFound) {
    // All three run in rising address order: merged, the user's name taking an address that
    // others have too, and a found name only an address that has no other.
    const auto& own = image.UserNames.AllNames();
    auto next = own.begin();
    static const std::vector<TFoundNameRec> none;
    const std::vector<TFoundNameRec>& found = withFound ? image.FoundNames.All() : none;
    auto nextFound = found.begin();
    // Emits user and found names below end in address order; when both lie at one address the user
    // name is emitted and the found one skipped, so names at 0x80010000 in both yield only the
    // user's.
    const auto visitBelow = [&](std::uint64_t end) {
        while (true) {
            const bool ownNext = next != own.end() && next->first < end;
            const bool foundNext = nextFound != found.end() && nextFound->Address < end;
            if (!ownNext && !foundNext) return;
            if (ownNext && (!foundNext || next->first <= nextFound->Address)) {
                if (foundNext && nextFound->Address == next->first) ++nextFound;
                visit({next->first, next->second, {}, TNameSource::User});
                ++next;
            } else {
                visit({nextFound->Address, nextFound->Name, nextFound->Description,
                       TNameSource::Found});
                ++nextFound;
            }
        }
    };
    image.Symbols.ForEachInAddressOrder([&](const TSymbolRec& record) {
        visitBelow(record.Address);
        // A found name at the symbol's address is skipped; a user name there is left for the next
        // visitBelow call, which emits it in place of this symbol.
        if (nextFound != found.end() && nextFound->Address == record.Address) ++nextFound;
        if (next != own.end() && next->first == record.Address) return;
        visit({record.Address, record.Name, record.Description,
               record.Rank == TSymbolRank::Imported ? TNameSource::Imported : TNameSource::Header});
    });
    // 2^32 lies past every 32-bit address, so this emits every remaining user and found name.
    visitBelow(std::uint64_t{1} << 32);
}

} // namespace kelpo
