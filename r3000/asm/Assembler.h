#pragma once
// The assembler for one instruction: the text of one line, as the decoder writes it or in
// the usual MIPS spellings, becomes the word at an address. It reads every form the
// decoder writes (with or without the gte option, and the simplified mnemonics), registers
// by name or number ("a0", "$a0", "$4", "r4"), numbers in hexadecimal after "0x" or in
// decimal, the decoder's negative offsets ("-0010(sp)" is -16), and branch and jump
// targets as addresses or names. What it cannot assemble it explains, with the column.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

// The address of a name, or none when there is no such name. A window passes one that
// looks names up as Enter Address does (FindNamedAddress).
using TNameResolver = std::function<std::optional<std::uint32_t>(std::string_view name)>;

struct TAssembly {
    // The word, when Error is empty; 0 otherwise.
    std::uint32_t Word = 0;
    // What is wrong, empty when the text assembled: "no such register 'a9'".
    std::string Error;
    // The column of the text the error is about, counted from 1; 0 when it assembled.
    std::size_t Column = 0;

    bool Assembled() const { return Error.empty(); }
    // The error with its place, "column 9: no such register 'a9'"; empty when it assembled.
    std::string Message() const;
};

// Assembles the text for the word at address: branches and jumps are encoded relative to
// it. A target is read by Enter Address's rule: one to eight hexadecimal digits, with or
// without "0x", are an address; any other text, or what follows a "=", is a name, looked up
// through names (none known without it).
TAssembly AssembleInstruction(std::string_view text, std::uint32_t address,
                              const TNameResolver& names = {});

} // namespace kelpo
