#pragma once
// What the bios, pairs and names options add to a line after the decoder's text, read from
// the image around the line and its symbols. The result depends on nothing but the image's
// bytes, the line's address, the options and the symbols: no state passes from one line to
// the next, so lines can be annotated in any order, and a run of lines cut anywhere.

#include <cstddef>
#include <string>

namespace kelpo {

class TAccess;
class TCodeWindow;
class TR3000;
struct TDecodingOptions;
struct TNameFingers;

// Appends to text what follows the decoded text of the word that decoder has just decoded
// at its InstrAddress in image, with decoder.Options as given in options:
// - names: " <name>" after a target that has a name, the one that wins there (the user's,
//   else the last imported, else the last header value); the target ends the decoded
//   text, so the name directly follows the link;
// - bios: "  ; A(3Fh) printf", "  ; A(57h)" or "  ; EnterCriticalSection" on the jump or
//   SYSCALL of a call into the BIOS;
// - pairs: "  ; 0x80012340" on a line that completes an address begun by a LUI, followed
//   with names by " <name>" when the address has one.
// Returns how many of the appended characters are the target's name. Appends nothing when
// these three options are off.
std::size_t AppendAnnotation(std::string& text, const TAccess& image, const TR3000& decoder,
                             const TDecodingOptions& options);

// The same, with the words around the line taken from code, which a caller that annotates
// a run of lines moves along with them (TCodeWindow::Next) instead of reading each line's
// neighbours again. A window that does not stand at the decoder's address is loaded there.
// Names are looked up through fingers when given, which a thread listing part of an image
// keeps of its own.
std::size_t AppendAnnotation(std::string& text, const TAccess& image, TCodeWindow& code,
                             const TR3000& decoder, const TDecodingOptions& options,
                             TNameFingers* fingers = nullptr);

} // namespace kelpo
