/*
 * Follows a stream of R3000 words and keeps a symbolic value for each register. The value is one
 * of: a constant (marked where an LUI built it), an unknown with an id, such an unknown shifted
 * left, a constant plus one of those, or a word loaded from such a sum. Small rings of Remembered
 * entries hold stack and frame slots, bounds learned from comparisons and masks, and derivations,
 * so that repeating a computation on the same unknown yields the same id. After Reset, Step takes
 * one word at a time; TableJump and BuiltAddress then read the result for a register.
 */
#include "analysis/structure/RegisterTracker.h"

#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

namespace {

constexpr unsigned Sp = 29;
constexpr unsigned Fp = 30;

// The registers a call may change: at, v0-v1, a0-a3, t0-t9 and ra.
constexpr std::uint32_t CallerSaved = 0x0000FFFEU | 1U << 24 | 1U << 25 | 1U << 31;

} // namespace

void TRegisterTracker::Reset() {
    *this = TRegisterTracker{};
    // What the registers hold on entry is unknown, and different for each.
    for (TValue& value : Registers)
        value = Fresh();
}

// Only a constant added to an unknown, a scaled unknown or a sum stays symbolic, with the constant
// collected in Number; anything else is Fresh. For example, LUI 0x8001 in one register plus an
// index shifted by 2 in another gives a Sum of shift 2 and number 0x80010000; FromLui is not
// carried into a Sum.
TRegisterTracker::TValue TRegisterTracker::Add(const TValue& a, const TValue& b) {
    if (a.Kind == TKind::Constant && b.Kind == TKind::Constant)
        return {TKind::Constant, 0, a.FromLui || b.FromLui, 0, a.Number + b.Number};
    // Swapping puts the constant first, so the cases below handle either order.
    if (b.Kind == TKind::Constant &&
        (a.Kind == TKind::Sum || a.Kind == TKind::Scaled || a.Kind == TKind::Unknown))
        return Add(b, a);
    if (a.Kind == TKind::Constant) {
        if (b.Kind == TKind::Scaled || b.Kind == TKind::Unknown)
            return {TKind::Sum, b.Shift, false, b.Id, a.Number};
        if (b.Kind == TKind::Sum) return {TKind::Sum, b.Shift, false, b.Id, a.Number + b.Number};
    }
    return Fresh();
}

TRegisterTracker::TValue TRegisterTracker::Derived(std::uint32_t opcode, const TValue& source,
                                                   std::uint32_t immediate) {
    // Only unknowns are recorded; a constant or sum source gets a value of its own.
    if (source.Kind != TKind::Unknown) return Fresh();
    // A match on opcode, source id and immediate returns the earlier id, so masking the same
    // register twice with the same ANDI gives values that share their bounds.
    for (std::size_t i = 0; i < DerivedCount; ++i) {
        const TDerived& derived = Derivations[i];
        if (derived.Opcode == opcode && derived.Source == source.Id &&
            derived.Immediate == immediate)
            return TValue{TKind::Unknown, 0, false, derived.Id, 0};
    }
    const TValue value = Fresh();
    // The ring overwrites its oldest entry once Remembered are held.
    Derivations[NextDerived] = {opcode, source.Id, immediate, value.Id};
    NextDerived = (NextDerived + 1) % Remembered;
    if (DerivedCount < Remembered) ++DerivedCount;
    return value;
}

void TRegisterTracker::NoteBound(const TValue& tested, std::uint32_t bound) {
    // Bounds are kept only for unknowns, the values an index can be.
    if (tested.Kind != TKind::Unknown) return;
    Bounds[NextBound] = {tested.Id, bound};
    NextBound = (NextBound + 1) % Remembered;
    if (BoundCount < Remembered) ++BoundCount;
}

TRegisterTracker::TValue TRegisterTracker::Load(unsigned base, std::uint32_t offset) {
    // Slots are keyed by base register number and offset, not by the base's value; a miss stores
    // the new value so that reading the same slot again returns it.
    for (std::size_t i = 0; i < SlotCount; ++i)
        if (Slots[i].Base == base && Slots[i].Offset == offset) return Slots[i].Value;
    const TValue value = Fresh();
    Store(base, offset, value);
    return value;
}

void TRegisterTracker::Store(unsigned base, std::uint32_t offset, const TValue& value) {
    for (std::size_t i = 0; i < SlotCount; ++i)
        if (Slots[i].Base == base && Slots[i].Offset == offset) {
            Slots[i].Value = value;
            return;
        }
    Slots[NextSlot] = {base, offset, value};
    NextSlot = (NextSlot + 1) % Remembered;
    if (SlotCount < Remembered) ++SlotCount;
}

void TRegisterTracker::Call() {
    // Starts at 1: zr is never changed.
    for (unsigned reg = 1; reg < 32; ++reg)
        if ((CallerSaved >> reg & 1U) != 0) Registers[reg] = Fresh();
}

void TRegisterTracker::Step(std::uint32_t bits) {
    const TInstructionWord word{bits};
    const unsigned rs = word.Rs(), rt = word.Rt(), rd = word.Rd();
    const TValue& source = Registers[rs];
    const TValue& other = Registers[rt];
    const std::uint32_t immediate = word.SignedImmediate();
    switch (word.Opcode()) {
    case 0:
        switch (word.Funct()) {
        case 0x00: { // SLL
            const TValue& value = other;
            // Constants are shifted outright. An unknown or scaled value adds to its shift, modulo
            // 32, so shifting by 2 twice gives shift 4. A sum or loaded value is lost.
            if (value.Kind == TKind::Constant)
                Write(rd, {TKind::Constant, 0, false, 0, value.Number << word.Shift()});
            else if (value.Kind == TKind::Unknown || value.Kind == TKind::Scaled)
                Write(rd,
                      {TKind::Scaled, static_cast<std::uint8_t>((value.Shift + word.Shift()) & 31),
                       false, value.Id, 0});
            else
                Write(rd, Fresh());
            return;
        }
        case 0x20: // ADD
        case 0x21: // ADDU
            Write(rd, Add(source, other));
            return;
        case 0x25: // OR: MOVE when one side is zr
            if (rt == 0)
                Write(rd, source);
            else if (rs == 0)
                Write(rd, other);
            else
                Write(rd, Fresh());
            return;
        case 0x2A: // SLT
        case 0x2B: // SLTU
            // A comparison against a constant bounds the tested value from above, as SLTI and
            // SLTIU do below.
            if (other.Kind == TKind::Constant) NoteBound(source, other.Number);
            Write(rd, Fresh());
            return;
        case 0x09: // JALR
            Call();
            Write(rd, Fresh());
            return;
        default:
            break;
        }
        break;
    case 1: // the REGIMM branches; BLTZAL and BGEZAL link
        // Other REGIMM branches change no register.
        if (rt == 16 || rt == 17) Call();
        return;
    case 3: // JAL
        Call();
        return;
    case 8: // ADDI
    case 9: // ADDIU
        // The immediate is sign-extended: LUI 0x8001 then ADDIU -0x10 gives 0x8000FFF0, still
        // marked as built by an LUI. ADDI and ADDIU share derivations under opcode 9.
        if (source.Kind == TKind::Constant)
            Write(rt, {TKind::Constant, 0, source.FromLui, 0, source.Number + immediate});
        else if (source.Kind == TKind::Sum)
            Write(rt, {TKind::Sum, source.Shift, false, source.Id, source.Number + immediate});
        else
            Write(rt, Derived(9, source, immediate));
        return;
    case 10: // SLTI
    case 11: // SLTIU
        NoteBound(source, immediate);
        Write(rt, Fresh());
        return;
    case 12: { // ANDI: the result is at most the mask
        const TValue result = Derived(12, source, word.Immediate());
        Write(rt, result);
        // The result never exceeds the mask, so the exclusive bound is mask + 1: ANDI with 7 notes
        // 8, the same as SLTIU against 8.
        NoteBound(result, word.Immediate() + 1);
        return;
    }
    case 13: // ORI
        // ORI takes the zero-extended immediate, unlike ADDIU.
        if (source.Kind == TKind::Constant)
            Write(rt, {TKind::Constant, 0, source.FromLui, 0, source.Number | word.Immediate()});
        else
            Write(rt, Fresh());
        return;
    case 15: // LUI
        Write(rt, {TKind::Constant, 0, true, 0, word.Immediate() << 16});
        return;
    case 32: // LB
    case 33: // LH
    case 36: // LBU
    case 37: // LHU
        // Narrow loads from sp or fp read the same slot as a word at that offset; other bases give
        // a new value.
        Write(rt, rs == Sp || rs == Fp ? Load(rs, immediate) : Fresh());
        return;
    case 35: // LW
        if (source.Kind == TKind::Sum) {
            // Continuing the example at Add, LW 0x10 from that Sum gives a Loaded value of shift 2
            // and number 0x80010010, the table's address.
            Write(rt, {TKind::Loaded, source.Shift, false, source.Id, source.Number + immediate});
        } else if (rs == Sp || rs == Fp) {
            // An epilogue restoring what the register held on entry ends one path; the
            // words after it continue others, on which the register keeps its value.
            const TValue value = Load(rs, immediate);
            if (value.Kind != TKind::Unknown || value.Id != EntryId(rt)) Write(rt, value);
        } else {
            Write(rt, Fresh());
        }
        return;
    case 40: // SB
    case 41: // SH
    case 43: // SW
        // Only sp- and fp-based stores are remembered; other stores leave every value as it is.
        if (rs == Sp || rs == Fp) Store(rs, immediate, other);
        return;
    default:
        break;
    }
    // Words not handled above, including SPECIAL functions not listed, give the register they
    // write a Fresh value.
    const TWordEffects effects = WordEffects(bits);
    if (effects.Written != 0) Registers[effects.Written] = Fresh();
}

std::optional<TTableJump> TRegisterTracker::TableJump(unsigned reg) const {
    const TValue& value = Registers[reg & 31];
    // Only a word loaded from a base plus an index shifted by 2, one 4-byte entry per index,
    // counts as a table jump.
    if (value.Kind != TKind::Loaded || value.Shift != 2) return std::nullopt;
    TTableJump jump{value.Number, std::nullopt};
    // The tightest bound noted for the index holds.
    for (std::size_t k = 0; k < BoundCount; ++k)
        if (Bounds[k].Id == value.Id && (!jump.Bound || Bounds[k].Bound < *jump.Bound))
            jump.Bound = Bounds[k].Bound;
    return jump;
}

std::optional<std::uint32_t> TRegisterTracker::BuiltAddress(unsigned reg) const {
    const TValue& value = Registers[reg & 31];
    // Only a constant that an LUI took part in counts as a built address; small constants loaded
    // without one do not.
    if (value.Kind != TKind::Constant || !value.FromLui) return std::nullopt;
    return value.Number;
}

} // namespace kelpo
