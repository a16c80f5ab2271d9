#pragma once
// The PlayStation BIOS's function names, for the bios option.

#include <cstdint>
#include <string_view>

namespace kelpo {

// The name of a function of table 'A', 'B' or 'C' (reached through 0xA0, 0xB0, 0xC0) without
// its arguments, "printf" for A(3Fh); empty for an entry that only returns 0, one whose
// purpose is unknown, and a number past the table's end.
std::string_view BiosFunctionName(char table, std::uint32_t number);

// The function SYSCALL runs for a0 = number, "EnterCriticalSection" for 1; empty past 3.
std::string_view SyscallFunctionName(std::uint32_t number);

} // namespace kelpo
