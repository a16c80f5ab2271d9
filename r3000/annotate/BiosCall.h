#pragma once
// The bios option: a jump into one of the BIOS's call tables, or a SYSCALL, named.

#include <string>

namespace kelpo {

class TCodeWindow;
class TR3000;

// Appends "  ; A(3Fh) printf" (or "  ; A(57h)" for an unnamed function) when the decoded
// word is the JR or JALR of a BIOS call, "  ; EnterCriticalSection" and so on when it is a
// SYSCALL with a documented function in a0. Appends nothing otherwise.
// code holds the words around the decoded word.
void AppendBiosCall(std::string& text, const TCodeWindow& code, const TR3000& decoder);

} // namespace kelpo
