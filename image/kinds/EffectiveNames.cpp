#include "image/kinds/EffectiveNames.h"

#include <algorithm>

namespace kelpo {

std::string_view EffectiveName(const TAccess& image, std::uint32_t address) {
    if (const std::string* own = image.UserNames.Name(address)) return *own;
    return image.Symbols.EffectiveName(address);
}

std::string_view CommentAt(const TAccess& image, std::uint32_t address) {
    const std::string* comment = image.UserNames.Comment(address);
    return comment ? std::string_view(*comment) : std::string_view();
}

TNameFingers::TNameFingers(const TAccess& image)
    : Names(image.UserNames.NamesFinger()), Comments(image.UserNames.CommentsFinger()) {
    image.Symbols.Index();
}

std::string_view EffectiveName(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    if (const std::string* own = image.UserNames.NameFrom(address, fingers.Names)) return *own;
    return image.Symbols.EffectiveNameFrom(address, fingers.Symbols);
}

std::string_view CommentAt(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    const std::string* comment = image.UserNames.CommentFrom(address, fingers.Comments);
    return comment ? std::string_view(*comment) : std::string_view();
}

std::uint64_t NextNamedAddress(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    return std::min(image.UserNames.FirstAbove(address, fingers.Names, fingers.Comments),
                    image.Symbols.FirstAddressAbove(address, fingers.Symbols));
}

TLineNames LineNames(const TAccess& image, std::uint32_t address, TNameFingers& fingers) {
    TLineNames line;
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
    line.Name = own ? std::string_view(*own) : imported;
    return line;
}

void ForEachEffectiveName(const TAccess& image,
                          const std::function<void(const TEffectiveName&)>& visit) {
    // Both run in rising address order: merged, the user's name taking an address that
    // both have.
    const auto& own = image.UserNames.AllNames();
    auto next = own.begin();
    const auto visitOwnBelow = [&](std::uint64_t end) {
        for (; next != own.end() && next->first < end; ++next)
            visit({next->first, next->second, {}, TNameSource::User});
    };
    image.Symbols.ForEachInAddressOrder([&](const TSymbolRec& record) {
        visitOwnBelow(record.Address);
        if (next != own.end() && next->first == record.Address) return;
        visit({record.Address, record.Name, record.Description,
               record.Rank == TSymbolRank::Imported ? TNameSource::Imported : TNameSource::Header});
    });
    visitOwnBelow(std::uint64_t{1} << 32);
}

} // namespace kelpo
