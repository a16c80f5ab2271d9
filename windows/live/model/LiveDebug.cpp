/*
 * Keeps the current and previous register sets so changed values can be marked. It names and
 * formats the Registers window's rows and works out each disassembly line's PC and breakpoint
 * marks.
 */
#include "windows/live/model/LiveDebug.h"

#include "base/hextext/HexText.h"

namespace kelpo::live {

bool TRegisterFile::Take(const TGdbRegisters& registers) {
    // An identical read returns false and leaves Before alone, so the marks of the last stop stay.
    if (registers.Values == Now.Values) return false;
    Before = std::move(Now);
    // After the first take Before is empty, so nothing is marked.
    HasBefore = !Before.Values.empty();
    Now = registers;
    return true;
}

bool TRegisterFile::Changed(std::size_t index) const {
    return HasBefore && Now.Value(index) != Before.Value(index);
}

std::string RegisterRowName(std::size_t index) {
    const std::string_view name = MipsRegisterName(index);
    if (!name.empty()) return std::string(name);
    std::string numbered = "r";
    numbered += std::to_string(index);
    return numbered;
}

std::vector<TRegisterRow> TRegisterFile::Rows() const {
    std::vector<TRegisterRow> rows;
    rows.reserve(Now.Values.size());
    for (std::size_t i = 0; i < Now.Values.size(); ++i) {
        const std::optional<std::uint32_t> value = Now.Values[i];
        rows.push_back({RegisterRowName(i), value ? HexText8(*value) : "xxxxxxxx", Changed(i)});
    }
    return rows;
}

TLineMark LineMarkAt(std::uint32_t lineAddress, std::optional<std::uint32_t> pc,
                     const std::set<std::uint32_t>& breakpoints) {
    TLineMark mark;
    mark.Pc = pc && *pc - lineAddress < 4;
    // A breakpoint sits on a word: the one the line's bytes overlap, at most two.
    const std::uint32_t word = BreakpointPlace(lineAddress);
    // An unaligned line such as 80010002 overlaps the words at 80010000 and 80010004.
    mark.Breakpoint = breakpoints.contains(word) ||
                      (word != lineAddress && breakpoints.contains(word + 4));
    return mark;
}

} // namespace kelpo::live
