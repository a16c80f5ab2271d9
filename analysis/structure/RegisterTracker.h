#pragma once
// What the registers hold, followed through a function's words in address order, as far
// as a jump through a table and a call through a built address need: constants built by
// LUI and a low half, an index scaled by a shift, their sum, and a word loaded from such a
// sum. Control flow is not followed: a word's effect holds until the register is written
// again further on, which is how compilers lay out the few words that lead to such a jump
// (the table's address may be built once, far before, in a register kept across calls).
//
// Bound checks (SLTIU, SLTI, SLTU against a constant) are remembered for the value they
// test, and so is the stack slot a value was stored to or loaded from, since unoptimised
// code reloads the index from its slot between the check and the jump.

#include <array>
#include <cstdint>
#include <optional>

namespace kelpo {

// A jump through a table: the table's address and the bound of its index, if checked.
struct TTableJump {
    std::uint32_t Address = 0;
    std::optional<std::uint32_t> Bound;
};

class TRegisterTracker {
public:
    // Forgets everything: the start of a function.
    void Reset();
    // Follows one word.
    void Step(std::uint32_t word);
    // What a JR through reg jumps through, if a table.
    std::optional<TTableJump> TableJump(unsigned reg) const;
    // The address in reg, if built from a LUI (a JALR through it calls that address).
    std::optional<std::uint32_t> BuiltAddress(unsigned reg) const;

private:
    enum class TKind : std::uint8_t { Unknown, Constant, Scaled, Sum, Loaded };
    struct TValue {
        TKind Kind = TKind::Unknown;
        std::uint8_t Shift = 0;   // Scaled, Sum and Loaded: the index's shift
        bool FromLui = false;     // Constant: built from a LUI
        std::uint32_t Id = 0;     // the unknown value an index comes from
        std::uint32_t Number = 0; // Constant: its value; Sum and Loaded: the constant part
    };
    struct TSlot {
        unsigned Base = 0;
        std::uint32_t Offset = 0;
        TValue Value;
    };
    struct TBound {
        std::uint32_t Id = 0;
        std::uint32_t Bound = 0;
    };
    // A value made from another by an operation with an immediate: the same operation on
    // the same value makes the same value (a compiler may mask an index twice, once for
    // the check and once for the jump).
    struct TDerived {
        std::uint32_t Opcode = 0;
        std::uint32_t Source = 0;
        std::uint32_t Immediate = 0;
        std::uint32_t Id = 0;
    };

    TValue Fresh() { return TValue{TKind::Unknown, 0, false, ++Ids, 0}; }
    // The value a register holds on entry, made first by Reset.
    static std::uint32_t EntryId(unsigned reg) { return reg + 1; }
    TValue Derived(std::uint32_t opcode, const TValue& source, std::uint32_t immediate);
    void Write(unsigned reg, const TValue& value) {
        if (reg != 0) Registers[reg] = value;
    }
    TValue Add(const TValue& a, const TValue& b);
    void NoteBound(const TValue& tested, std::uint32_t bound);
    TValue Load(unsigned base, std::uint32_t offset);
    void Store(unsigned base, std::uint32_t offset, const TValue& value);
    void Call();

    std::array<TValue, 32> Registers{};
    std::uint32_t Ids = 0;
    static constexpr std::size_t Remembered = 8;
    std::array<TSlot, Remembered> Slots{};
    std::size_t SlotCount = 0, NextSlot = 0;
    std::array<TBound, Remembered> Bounds{};
    std::size_t BoundCount = 0, NextBound = 0;
    std::array<TDerived, Remembered> Derivations{};
    std::size_t DerivedCount = 0, NextDerived = 0;
};

} // namespace kelpo
