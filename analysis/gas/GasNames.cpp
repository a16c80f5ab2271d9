/*
 * Chooses how GNU as is given a name, bare or in double quotes, and strips those quotes again.
 */
#include "analysis/gas/GasNames.h"

namespace kelpo::gas {

namespace {

bool PlainStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool PlainPart(char c) {
    return PlainStart(c) || (c >= '0' && c <= '9') || c == '.';
}

} // namespace

std::optional<std::string> SymbolSpelling(std::string_view name) {
    if (name.empty() || name[0] == '$') return std::nullopt;
    // Plain means a letter or underscore first, then only letters, digits, underscores and dots,
    // so "9lives" comes back quoted.
    bool plain = PlainStart(name[0]);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') return std::nullopt;
        plain = plain && PlainPart(c);
    }
    if (plain) return std::string(name);
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

std::string_view SpelledName(std::string_view spelling) {
    // A leading quote is taken to have its partner at the end: a quoted ab gives ab.
    if (spelling.size() >= 2 && spelling.front() == '"')
        return spelling.substr(1, spelling.size() - 2);
    return spelling;
}

} // namespace kelpo::gas
