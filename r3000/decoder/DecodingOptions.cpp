/*
 * Parses a comma-separated list of option names against a fixed table in which each name carries
 * the flags it turns on. The flags of every matched name are ORed into a copy, and that copy
 * replaces the caller's options only once all names have matched.
 */
#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

namespace {

struct TOptionName {
    std::string_view Name;
    TDecodingOptions Turns;
};

constexpr TOptionName OptionNames[] = {
    {"gte", {.Gte = true}},
    {"bios", {.Bios = true}},
    {"pairs", {.Pairs = true}},
    {"names", {.Names = true}},
    {"psx", {.Gte = true, .Bios = true, .Pairs = true, .Names = true}},
    {"simple", {.Simple = true}},
    {"struct", {.Structure = true}},
};

} // namespace

bool AddDecodingOptions(std::string_view list, TDecodingOptions& options, std::string& badName) {
    // Works on a copy so that a bad name anywhere leaves options untouched; "gte,foo" sets badName
    // to "foo" and changes nothing.
    TDecodingOptions added = options;
    while (true) {
        const std::size_t comma = list.find(',');
        // With no comma left, comma is npos and substr takes the rest; an empty list or a trailing
        // comma gives an empty name, which matches no row.
        const std::string_view name = list.substr(0, comma);
        const TOptionName* match = nullptr;
        for (const TOptionName& option : OptionNames) {
            if (option.Name == name) match = &option;
        }
        if (match == nullptr) {
            badName = name;
            return false;
        }
        added.Gte |= match->Turns.Gte;
        added.Bios |= match->Turns.Bios;
        added.Pairs |= match->Turns.Pairs;
        added.Names |= match->Turns.Names;
        added.Simple |= match->Turns.Simple;
        added.Structure |= match->Turns.Structure;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    options = added;
    return true;
}

} // namespace kelpo
