#pragma once
// The PlayStation-aware decoding options. One value of this struct travels to everything
// that shows decoded words: the decoder (gte), the annotations (bios, pairs, names), the
// listing, the windows and kelpo-list. All off reads every word as the R3000 alone does.

#include <string>
#include <string_view>

namespace kelpo {

struct TDecodingOptions {
    bool Gte = false;   // GTE commands and register names, CTCz, BCzF/BCzT and RFE
    bool Bios = false;  // calls into the BIOS function tables named
    bool Pairs = false; // addresses built by LUI and a later low half
    bool Names = false; // symbol names after targets and pair addresses
    // The decoder's own option, not a PlayStation one: MOVE, LI, B, BAL, BEQZ, BNEZ, NEGU,
    // NOT and NOP for the words they stand for. It adds no annotation, so Any leaves it out.
    bool Simple = false;
    // Program structure shown: found names, data, strings and jump tables as such, the
    // start of each function marked. Not the decoder's: the listing and the windows read it.
    bool Structure = false;

    bool Any() const { return Gte || Bios || Pairs || Names; }
    bool operator==(const TDecodingOptions&) const = default;
};

// The names that turn the options on, as kelpo-list's -M takes them; "psx" turns on the
// PlayStation ones, not simple or struct.
inline constexpr std::string_view DecodingOptionNames =
    "gte, bios, pairs, names, psx, simple, struct";

// Turns on the options named in a comma-separated list ("gte,pairs", "psx"). An empty or
// unknown name leaves options as they were and returns false with that name in badName.
bool AddDecodingOptions(std::string_view list, TDecodingOptions& options, std::string& badName);

} // namespace kelpo
