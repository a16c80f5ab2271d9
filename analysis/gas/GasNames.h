#pragma once
// Names as GNU as takes them: a plain symbol as it stands, any other in double quotes. A
// name that cannot be written either way (a quote, a backslash or a control character in
// it, or a leading "$", which as reads as a register even when quoted) has no spelling.

#include <optional>
#include <string>
#include <string_view>

namespace kelpo::gas {

std::optional<std::string> SymbolSpelling(std::string_view name);

// The name a spelling stands for: the text between the quotes, or the spelling itself.
std::string_view SpelledName(std::string_view spelling);

} // namespace kelpo::gas
