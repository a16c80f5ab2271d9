#pragma once
// The rules of the windows over a running target, apart from any drawing: the rows of the
// Registers window with the values changed since the target last stood marked, and the
// marks of a disassembly line (the program counter's, a breakpoint's).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/live/GdbReplies.h"

namespace kelpo::live {

struct TRegisterRow {
    std::string Name;  // "zero" to "ra", "sr", "lo", "hi", "bad", "cause", "pc", then "r38"...
    std::string Value; // eight hex digits, or "xxxxxxxx" where the stub has none
    bool Changed = false;
};

// The register file as the target stood at its last two different states: a value that
// differs between them is marked. The same registers read again (a refresh after a stop)
// keep the marks.
class TRegisterFile {
public:
    // True when the registers differ from those last taken.
    bool Take(const TGdbRegisters& registers);
    // In the order of the stub's "g" reply.
    std::vector<TRegisterRow> Rows() const;
    std::size_t Count() const { return Now.Values.size(); }
    bool Changed(std::size_t index) const;
    std::optional<std::uint32_t> Pc() const { return Now.Pc(); }

private:
    TGdbRegisters Now;
    TGdbRegisters Before;
    bool HasBefore = false;
};

// A register's name for the rows: MIPS's own, or "r" and its place past the standard set.
std::string RegisterRowName(std::size_t index);

struct TLineMark {
    bool Pc = false;         // the program counter stands in the line's word
    bool Breakpoint = false; // a breakpoint is set on the line's word
};

// The marks of the disassembly line whose word starts at lineAddress (any alignment: the
// line holds its four bytes).
TLineMark LineMarkAt(std::uint32_t lineAddress, std::optional<std::uint32_t> pc,
                     const std::set<std::uint32_t>& breakpoints);

// Where Toggle Breakpoint on the line puts one: the instruction the line's first byte lies in.
inline std::uint32_t BreakpointPlace(std::uint32_t lineAddress) {
    return lineAddress & ~3u;
}

} // namespace kelpo::live
