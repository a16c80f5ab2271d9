#include "analysis/structure/StructureBuilder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "analysis/structure/BiosStub.h"
#include "analysis/structure/CodeWords.h"
#include "analysis/structure/StringBytes.h"
#include "r3000/annotate/BiosFunctions.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

namespace {

constexpr unsigned Ra = 31;
// The cancel flag is read once every so many words of a loop.
constexpr std::uint32_t CancelCheckMask = 0xFFF;
// How far past a call that may not return NOP padding is skipped to find what follows.
constexpr std::uint32_t PaddingLook = 8;
// How far after such a call a return through ra is looked for.
constexpr std::uint32_t ReturnLook = 32;
constexpr std::uint32_t JrRa = Ra << 21 | 0x08;
constexpr std::uint32_t JrT2 = 10 << 21 | 0x08;

// ADDIU sp, sp, -N: a function making its stack frame.
bool IsPrologue(std::uint32_t word) {
    return (word & 0xFFFF8000U) == 0x27BD8000U;
}

// JAL, JALR and BAL: a call, whose delay slot is the word after it.
bool IsCall(std::uint32_t bits) {
    const TInstructionWord word{bits};
    return word.Opcode() == 3 || (word.Opcode() == 0 && word.Funct() == 9) ||
           (word.Opcode() == 1 && (word.Rt() == 16 || word.Rt() == 17));
}

// A branch that may fall through: BEQ and BNE of two registers, BLEZ, BGTZ, BLTZ, BGEZ
// and the coprocessor branches.
bool IsConditionalBranch(std::uint32_t bits) {
    const TInstructionWord word{bits};
    switch (word.Opcode()) {
    case 1:
        return word.Rs() != 0 && (word.Rt() == 0 || word.Rt() == 1);
    case 4:
    case 5:
        return word.Rs() != word.Rt() || word.Opcode() == 5;
    case 6:
    case 7:
    case 16:
    case 17:
    case 18:
    case 19:
        return true;
    default:
        return false;
    }
}

} // namespace

TStructureBuilder::TStructureBuilder(const TStructureInput& input, const std::atomic<bool>* cancel)
    : In(input), Words(input.Words.data()),
      Count(static_cast<std::uint32_t>(std::min<std::size_t>(input.Words.size(), 0x40000000U))),
      First(input.First), Cancel(cancel), Kinds(Result.Kinds), Steps(Result.StepCount) {}

bool TStructureBuilder::Stopped() {
    if (Cancel == nullptr) return false;
    Halted = Halted || Cancel->load(std::memory_order_relaxed);
    return Halted;
}

TProgramStructure TStructureBuilder::Build() {
    Result.FirstAddress = First;
    Kinds.assign(Count, TWordKind::Data);
    Flags.assign(Count, 0);
    // Table entries are read at most about four times each in all.
    TableBudget = 4 * std::uint64_t{Count} + 1024;

    Mark();
    MarkSized();
    if (!Stopped()) Walk();
    if (Stopped()) {
        TProgramStructure cancelled;
        cancelled.FirstAddress = First;
        cancelled.WasCancelled = true;
        cancelled.StepCount = Steps;
        return cancelled;
    }
    MarkPadding();
    FindStrings();
    KeepDataReferences();
    SortTables();
    LinkCalls();
    NameStubs();
    return std::move(Result);
}

void TStructureBuilder::Mark() {
    TPairScanner pairs;
    pairs.Reset();
    // The steps are counted once for the loop: a count kept in memory would be reloaded
    // after every flag written.
    Steps += Count;
    for (std::uint32_t i = 0; i < Count; ++i) {
        if ((i & CancelCheckMask) == 0 && Stopped()) return;
        const std::uint32_t word = Words[i];
        const TWordEffects effects = WordEffects(word);
        if (word >> 26 == 2 || word >> 26 == 3) {
            const std::uint32_t target = IndexOf(TInstructionWord{word}.JumpTarget(AddressOf(i)));
            if (target != None) Flags[target] |= word >> 26 == 3 ? Called : Jumped;
        }
        if (std::uint32_t address = 0; pairs.Step(word, effects, address)) {
            const std::uint32_t target = IndexOf(address);
            if (target != None) Flags[target] |= Referenced;
            Pairs.push_back({i, address});
        }
        if (const std::uint32_t target = IndexOf(word); target != None) Flags[target] |= Pointed;
        if (i + 2 < Count && Words[i + 1] == JrT2 && BiosStubAt(word, Words[i + 1], Words[i + 2]))
            Flags[i] |= Stub;
    }
    if (In.Entry)
        if (const std::uint32_t entry = IndexOf(*In.Entry); entry != None) Flags[entry] |= Entry;
}

// A name with a size is a function when it ends, NOP padding aside, with a jump or branch
// and its delay slot: a data object's size would rarely end so.
void TStructureBuilder::MarkSized() {
    for (const TSizedName& name : In.SizedNames) {
        ++Steps;
        const std::uint32_t start = IndexOf(name.Address);
        if (start == None) continue;
        const std::uint64_t words = (std::uint64_t{name.Size} + 3) / 4;
        if (words < 2 || words > Count - start) continue;
        const auto end = static_cast<std::uint32_t>(start + words - 1);
        std::uint32_t last = end;
        while (last > start && last + PaddingLook > end && Words[last] == 0) {
            ++Steps;
            --last;
        }
        if (!WordEffects(Words[last]).Branches &&
            !WordEffects(Words[last - (last > start)]).Branches)
            continue;
        SizedRuns.push_back({start, end});
    }
    // The first name given for a start decides its extent.
    std::stable_sort(SizedRuns.begin(), SizedRuns.end(),
                     [](const TSized& a, const TSized& b) { return a.Start < b.Start; });
    SizedRuns.erase(
        std::unique(SizedRuns.begin(), SizedRuns.end(),
                    [](const TSized& a, const TSized& b) { return a.Start == b.Start; }),
        SizedRuns.end());
    for (const TSized& run : SizedRuns)
        Flags[run.Start] |= Sized;
}

void TStructureBuilder::Walk() {
    for (std::uint32_t i = 0; i < Count; ++i)
        if ((Flags[i] & Certain) != 0) CertainStarts.push_back(i);
    Steps += Count;

    std::uint32_t at = 0;
    for (std::uint32_t round = 0; at < Count; ++round) {
        ++Steps;
        if ((round & CancelCheckMask) == 0 && Stopped()) return;
        if (Kinds[at] != TWordKind::Data) {
            ++at;
            continue;
        }
        const std::uint8_t flags = Flags[at];
        const std::uint32_t word = Words[at];
        const TMode mode = (flags & Certain) != 0                      ? TMode::Certain
                           : (flags & Likely) != 0 || IsPrologue(word) ? TMode::Likely
                                                                       : TMode::Trial;
        if (word == 0 && mode != TMode::Certain) {
            ++at;
            continue;
        }
        const TWalk walk = WalkFunction(at, mode);
        if (walk.Accepted) {
            Accept(at, walk.End);
            at = walk.End + 1;
        } else {
            at = std::max(at + 1, walk.Resume);
        }
    }
}

TStructureBuilder::TWalk TStructureBuilder::WalkFunction(std::uint32_t start, TMode mode) {
    while (NextCertain < CertainStarts.size() && CertainStarts[NextCertain] <= start)
        ++NextCertain;
    Limit = NextCertain < CertainStarts.size() ? CertainStarts[NextCertain] : Count;
    std::uint32_t fixed = None;
    if ((Flags[start] & Sized) != 0) {
        while (NextSized < SizedRuns.size() && SizedRuns[NextSized].Start < start)
            ++NextSized;
        fixed = std::min(SizedRuns[NextSized].End, Limit - 1);
    } else if ((Flags[start] & Stub) != 0) {
        fixed = std::min(start + 2, Limit - 1);
    }
    // The entry, a name with a size and a stub are functions whatever their words.
    const bool sure = (Flags[start] & (Entry | Sized | Stub)) != 0;

    TrackedTo = start;
    TrackerReset = false;
    Reach = start;
    Function = static_cast<std::uint32_t>(Result.FunctionList.size());
    GoodEnd = false;
    const std::size_t callsFrom = Calls.size();
    TablesFrom = Result.TableList.size();

    std::uint32_t i = start;
    const auto reject = [&](std::uint32_t resume) {
        Steps += i - start + 1;
        Calls.resize(callsFrom);
        DropTables(TablesFrom);
        return TWalk{false, 0, resume};
    };
    const auto accept = [&](std::uint32_t end) {
        Steps += i - start + 1;
        return TWalk{true, end, 0};
    };
    const auto finish = [&](std::uint32_t end) {
        if (mode != TMode::Certain && end == start) return reject(start + 1);
        if (mode == TMode::Trial && !GoodEnd) return reject(end + 1);
        return accept(end);
    };

    std::uint32_t pending = None;
    bool delaySlot = false;
    for (;; ++i) {
        if (i >= Count) return sure ? accept(Count - 1) : reject(Count);
        if ((i & CancelCheckMask) == 0 && Stopped()) return reject(Count);
        if (i > start && i == Limit) {
            // It runs into a certain start: a call that does not return may end it.
            if (mode != TMode::Trial || (i >= start + 2 && IsCall(Words[i - 2]))) {
                GoodEnd = true;
                return finish(i - 1);
            }
            return reject(i);
        }
        if (i > start && Kinds[i] != TWordKind::Data) return sure ? accept(i - 1) : reject(i);
        const std::uint32_t word = Words[i];
        const TWordEffects effects = WordEffects(word);
        if (!effects.Known || (!sure && !IsPlausibleCode(word, effects)))
            return sure && i > start ? accept(i - 1) : reject(i + 1);

        const bool transfer = effects.Branches && !delaySlot;
        const bool mayEnd = transfer && Transfer(i, word, start);
        // Code found by its words alone does not jump out of the image.
        if (transfer && LeavesImage && !sure) return reject(i + 1);
        if (i == pending || i == fixed) return finish(i);
        if (mayEnd && fixed == None) pending = i + 1;
        delaySlot = effects.Branches;
    }
}

bool TStructureBuilder::Transfer(std::uint32_t i, std::uint32_t bits, std::uint32_t start) {
    const TInstructionWord word{bits};
    const std::uint32_t address = AddressOf(i);
    GoodEnd = false;
    LeavesImage = false;
    const auto forward = [&](std::uint32_t target) {
        LeavesImage = target == None;
        if (target != None && target > i + 1 && target < Limit) Reach = std::max(Reach, target);
    };
    // An unconditional branch: a jump ahead inside the function, or the end of a path.
    const auto always = [&](std::uint32_t target) {
        LeavesImage = target == None;
        if (target != None && target > i + 1 && target < Limit) {
            Reach = std::max(Reach, target);
            return false;
        }
        // A branch back into the function closes it as a loop or a shared exit would.
        GoodEnd = target != None && target >= start;
        return Reach <= i + 1;
    };
    switch (word.Opcode()) {
    case 0:
        if (word.Funct() == 0x08) { // JR
            if (word.Rs() == Ra) {
                GoodEnd = true;
                return Reach <= i + 1;
            }
            if (const auto jump = Tracked(i).TableJump(word.Rs())) FindTable(*jump, i, start);
            return Reach <= i + 1;
        }
        if (word.Funct() == 0x09) { // JALR
            if (const auto target = Tracked(i).BuiltAddress(word.Rs()))
                Calls.push_back({Function, *target});
            return CallEnds(i);
        }
        return false;
    case 1: {
        const std::uint32_t target = IndexOf(word.BranchTarget(address));
        if (word.Rt() == 17 && word.Rs() == 0) { // BAL
            Calls.push_back({Function, word.BranchTarget(address)});
            return CallEnds(i);
        }
        if (word.Rt() == 1 && word.Rs() == 0) return always(target); // BGEZ zr: B
        forward(target);
        return false;
    }
    case 2: { // J
        const std::uint32_t destination = word.JumpTarget(address);
        const std::uint32_t target = IndexOf(destination);
        const bool local = target != None && target >= start && target < Limit &&
                           (Flags[target] & (Certain | Referenced | TailTarget)) == 0 &&
                           !IsPrologue(Words[target]);
        if (local) return always(target);
        // A tail call.
        Calls.push_back({Function, destination});
        LeavesImage = target == None;
        if (target != None) {
            Flags[target] |= TailTarget;
            GoodEnd = (Flags[target] & Certain) != 0 || IsFoundStart(destination);
        }
        return Reach <= i + 1;
    }
    case 3: // JAL
        Calls.push_back({Function, word.JumpTarget(address)});
        LeavesImage = IndexOf(word.JumpTarget(address)) == None;
        return CallEnds(i);
    case 4: // BEQ; BEQ r, r is B
        if (word.Rs() == word.Rt()) return always(IndexOf(word.BranchTarget(address)));
        forward(IndexOf(word.BranchTarget(address)));
        return false;
    default: // the other branches
        forward(IndexOf(word.BranchTarget(address)));
        return false;
    }
}

const TRegisterTracker& TStructureBuilder::Tracked(std::uint32_t i) {
    if (!TrackerReset) {
        Registers.Reset();
        TrackerReset = true;
    }
    for (; TrackedTo < i; ++TrackedTo) {
        ++Steps;
        Registers.Step(Words[TrackedTo]);
    }
    return Registers;
}

bool TStructureBuilder::IsFoundStart(std::uint32_t address) const {
    const auto& functions = Result.FunctionList;
    const auto found = std::lower_bound(
        functions.begin(), functions.end(), address,
        [](const TFunction& function, std::uint32_t a) { return function.Start < a; });
    return found != functions.end() && found->Start == address;
}

// A call ends the function when nothing reaches past it and what follows, past any NOP
// padding, starts as a function does: a call that does not return.
bool TStructureBuilder::CallEnds(std::uint32_t i) {
    GoodEnd = NoReturn(i);
    return GoodEnd;
}

bool TStructureBuilder::NoReturn(std::uint32_t i) const {
    if (Reach > i + 1) return false;
    std::uint32_t next = i + 2;
    while (next < Count && next < i + 2 + PaddingLook && Words[next] == 0)
        ++next;
    if (next >= Count || Kinds[next] != TWordKind::Data) return false;
    if ((Flags[next] & (Certain | Referenced | TailTarget)) != 0 || IsPrologue(Words[next]))
        return true;
    // Or the words after it return through ra without writing it first: the call has put
    // its own return address there, so they cannot continue this function; the call does
    // not return, and they are the next one.
    for (std::uint32_t k = next; k < Limit && k < next + ReturnLook; ++k) {
        const std::uint32_t word = Words[k];
        const TWordEffects effects = WordEffects(word);
        if (!effects.Known || effects.Written == Ra) return false;
        if (word == JrRa) return true;
        if (effects.Branches && !IsConditionalBranch(word)) return false;
    }
    return false;
}

bool TStructureBuilder::FindTable(const TTableJump& jump, std::uint32_t jr, std::uint32_t start) {
    const std::uint32_t first = IndexOf(jump.Address);
    if (first == None) return false;
    const auto reachTargets = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const std::uint32_t target = IndexOf(Result.TableTargets[k]);
            if (target > jr + 1 && target < Limit) Reach = std::max(Reach, target);
        }
    };
    if (Kinds[first] == TWordKind::JumpTable) {
        // A table this function jumped through before serves this jump too.
        for (std::size_t t = TablesFrom; t < Result.TableList.size(); ++t)
            if (Result.TableList[t].Address == jump.Address) {
                const std::size_t from = Result.TableTargetStart[t];
                reachTargets(from, from + Result.TableList[t].Entries);
                return true;
            }
        return false;
    }
    if (Kinds[first] != TWordKind::Data || (first >= start && first <= jr + 1)) return false;

    const bool bounded = jump.Bound.has_value();
    const std::uint32_t bound = bounded ? *jump.Bound : Count - first;
    if (bound == 0 || bound > Count - first) return false;
    const std::size_t targetsFrom = Result.TableTargets.size();
    std::uint32_t entries = 0;
    while (entries < bound && TableBudget > 0) {
        const std::uint32_t at = first + entries;
        --TableBudget;
        ++Steps;
        if (Kinds[at] != TWordKind::Data || (at >= start && at <= jr + 1)) break;
        // Without a bound, another object that code refers to ends the table.
        if (!bounded && entries > 0 && (Flags[at] & Referenced) != 0) break;
        const std::uint32_t target = IndexOf(Words[at]);
        if (target == None || target < start || target >= Limit) break;
        Result.TableTargets.push_back(Words[at]);
        ++entries;
    }
    if (entries == 0 || (bounded && entries < bound)) {
        Result.TableTargets.resize(targetsFrom);
        return false;
    }
    Result.TableList.push_back({jump.Address, entries, AddressOf(jr), Function, bounded});
    Result.TableTargetStart.push_back(static_cast<std::uint32_t>(targetsFrom));
    std::fill_n(Kinds.begin() + first, entries, TWordKind::JumpTable);
    reachTargets(targetsFrom, targetsFrom + entries);
    return true;
}

void TStructureBuilder::DropTables(std::size_t from) {
    for (std::size_t t = from; t < Result.TableList.size(); ++t) {
        const TJumpTable& table = Result.TableList[t];
        std::fill_n(Kinds.begin() + IndexOf(table.Address), table.Entries, TWordKind::Data);
    }
    if (from < Result.TableList.size()) Result.TableTargets.resize(Result.TableTargetStart[from]);
    Result.TableList.resize(from);
    Result.TableTargetStart.resize(from);
}

// The tables a function jumps through keep the entries that lead into it; one whose bound
// counted an entry that leads elsewhere was no table.
void TStructureBuilder::KeepTables(std::uint32_t start, std::uint32_t end) {
    auto& tables = Result.TableList;
    auto& targets = Result.TableTargets;
    std::size_t kept = TablesFrom;
    std::size_t targetsKept = TablesFrom < tables.size() ? Result.TableTargetStart[TablesFrom] : 0;
    for (std::size_t t = TablesFrom; t < tables.size(); ++t) {
        TJumpTable table = tables[t];
        const std::size_t from = Result.TableTargetStart[t];
        std::uint32_t inside = 0;
        while (inside < table.Entries) {
            const std::uint32_t target = IndexOf(targets[from + inside]);
            if (target < start || target > end) break;
            ++inside;
        }
        const std::uint32_t first = IndexOf(table.Address);
        if (inside == 0 || (table.Bounded && inside < table.Entries)) inside = 0;
        std::fill(Kinds.begin() + first + inside, Kinds.begin() + first + table.Entries,
                  TWordKind::Data);
        if (inside == 0) continue;
        table.Entries = inside;
        std::copy_n(targets.begin() + static_cast<std::ptrdiff_t>(from), inside,
                    targets.begin() + static_cast<std::ptrdiff_t>(targetsKept));
        tables[kept] = table;
        Result.TableTargetStart[kept] = static_cast<std::uint32_t>(targetsKept);
        ++kept;
        targetsKept += inside;
    }
    if (TablesFrom < tables.size()) targets.resize(targetsKept);
    tables.resize(kept);
    Result.TableTargetStart.resize(kept);
}

void TStructureBuilder::Accept(std::uint32_t start, std::uint32_t end) {
    const std::uint8_t flags = Flags[start];
    TFunctionOrigin origin = TFunctionOrigin::Code;
    if ((flags & Entry) != 0)
        origin = TFunctionOrigin::Entry;
    else if ((flags & Sized) != 0)
        origin = TFunctionOrigin::Symbol;
    else if ((flags & Stub) != 0)
        origin = TFunctionOrigin::BiosStub;
    else if ((flags & Called) != 0)
        origin = TFunctionOrigin::Call;
    else if ((flags & (Referenced | Pointed)) != 0)
        origin = TFunctionOrigin::Reference;
    else if ((flags & TailTarget) != 0)
        origin = TFunctionOrigin::TailCall;
    else if (IsPrologue(Words[start]))
        origin = TFunctionOrigin::Prologue;
    if ((flags & Stub) != 0 && end == start + 2) StubFunctions.push_back(Function);
    Result.FunctionList.push_back({AddressOf(start), AddressOf(end), origin});
    std::fill(Kinds.begin() + start, Kinds.begin() + end + 1, TWordKind::Code);
    KeepTables(start, end);
}

// NOPs between the end of one function and the start of the next belong to neither.
void TStructureBuilder::MarkPadding() {
    std::uint64_t steps = 0;
    for (std::uint32_t i = 1; i < Count;) {
        ++steps;
        if (Kinds[i] != TWordKind::Data || Words[i] != 0 || Kinds[i - 1] != TWordKind::Code) {
            ++i;
            continue;
        }
        std::uint32_t after = i;
        while (after < Count && Kinds[after] == TWordKind::Data && Words[after] == 0) {
            ++steps;
            ++after;
        }
        if (after < Count && Kinds[after] == TWordKind::Code)
            std::fill(Kinds.begin() + i, Kinds.begin() + after, TWordKind::Padding);
        i = after;
    }
    Steps += steps;
}

void TStructureBuilder::FindStrings() {
    constexpr std::uint8_t Plain = 1, Lead = 2, Trail = 4;
    std::uint64_t steps = 0; // kept apart from Steps, which the flags written might alias
    const TWordKind* kinds = Kinds.data();
    for (std::uint32_t i = 0; i < Count;) {
        ++steps;
        // Most data words start with no character at all.
        const std::uint8_t first = StringByteClasses[Words[i] & 0xFF];
        if (kinds[i] != TWordKind::Data || (first & (Plain | Lead)) == 0) {
            ++i;
            continue;
        }
        // The characters from word i on, which must all lie in data words, read a word at
        // a time; a Shift-JIS pair may span two words.
        std::uint32_t length = 0; // the characters' bytes so far
        bool trail = false;       // a lead byte is waiting for its trail byte
        bool terminated = false;
        bool reading = true;
        for (std::uint32_t word = i; reading && word < Count && kinds[word] == TWordKind::Data;
             ++word) {
            ++steps;
            for (std::uint32_t bits = Words[word], k = 0; k < 4; ++k, bits >>= 8) {
                const std::uint32_t byte = bits & 0xFF;
                const std::uint8_t cls = StringByteClasses[byte];
                if (trail) {
                    trail = false;
                    reading = (cls & Trail) != 0;
                    length += reading ? 2 : 0;
                } else if (byte == 0) {
                    terminated = true;
                    reading = false;
                } else if ((cls & Plain) != 0) {
                    ++length;
                } else {
                    trail = (cls & Lead) != 0;
                    reading = trail;
                }
                if (!reading) break;
            }
        }
        if (terminated && length >= MinStringLength) {
            const std::uint32_t last = i + length / 4; // the word with the NUL
            std::fill(Kinds.begin() + i, Kinds.begin() + last + 1, TWordKind::String);
            Result.StringStarts.push_back(AddressOf(i));
            i = last + 1;
        } else if (terminated) {
            ++i;
        } else {
            // Every start up to the byte that ended the run would end there too.
            i = std::max(i + 1, i + length / 4);
        }
    }
    Steps += steps;
}

void TStructureBuilder::KeepDataReferences() {
    auto& references = Result.DataRefs;
    for (const auto& [source, address] : Pairs) {
        ++Steps;
        const std::uint32_t offset = address - First;
        if (Kinds[source] != TWordKind::Code || offset / 4 >= Count) continue;
        const TWordKind kind = Kinds[offset / 4];
        if (kind == TWordKind::Data || kind == TWordKind::String) references.push_back(address);
    }
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
}

void TStructureBuilder::SortTables() {
    auto& tables = Result.TableList;
    std::vector<std::uint32_t> order(tables.size());
    for (std::uint32_t t = 0; t < order.size(); ++t)
        order[t] = t;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return tables[a].Address < tables[b].Address;
    });
    std::vector<TJumpTable> sorted;
    std::vector<std::uint32_t> starts, targets;
    sorted.reserve(tables.size());
    starts.reserve(tables.size());
    targets.reserve(Result.TableTargets.size());
    for (const std::uint32_t t : order) {
        sorted.push_back(tables[t]);
        starts.push_back(static_cast<std::uint32_t>(targets.size()));
        const auto from = Result.TableTargets.begin() + Result.TableTargetStart[t];
        targets.insert(targets.end(), from, from + tables[t].Entries);
    }
    tables = std::move(sorted);
    Result.TableTargetStart = std::move(starts);
    Result.TableTargets = std::move(targets);
}

void TStructureBuilder::LinkCalls() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(Calls.size());
    for (const TCall& call : Calls) {
        ++Steps;
        const auto callee = Result.FunctionIndexAt(call.Target);
        if (callee && Result.FunctionList[*callee].Start == call.Target)
            edges.emplace_back(call.Caller, *callee);
    }
    const auto build = [&](std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& list) {
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        offsets.assign(Result.FunctionList.size() + 1, 0);
        list.clear();
        list.reserve(edges.size());
        for (const auto& [from, to] : edges) {
            ++offsets[from + 1];
            list.push_back(to);
        }
        for (std::size_t f = 1; f < offsets.size(); ++f)
            offsets[f] += offsets[f - 1];
    };
    build(Result.CallOffsets, Result.CallList);
    for (auto& edge : edges)
        std::swap(edge.first, edge.second);
    build(Result.CallerOffsets, Result.CallerList);
}

// A stub's name is its BIOS function's; the second stub for one function gets _2 and so on.
void TStructureBuilder::NameStubs() {
    auto& names = Result.StubNames;
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, int> suffixes;
    for (const std::uint32_t f : StubFunctions) {
        ++Steps;
        const std::uint32_t start = IndexOf(Result.FunctionList[f].Start);
        const auto stub = BiosStubAt(Words[start], Words[start + 1], Words[start + 2]);
        const std::string_view base = stub ? BiosFunctionName(stub->Table, stub->Number) : "";
        if (base.empty()) continue;
        std::string name(base);
        // The count of stubs named from this base so far: the next is base_2, base_3 ...
        int& suffix = suffixes[name];
        if (suffix == 0) suffix = 1;
        while (used.contains(name))
            name = std::string(base) + "_" + std::to_string(++suffix);
        used.insert(name);
        names.push_back({Result.FunctionList[f].Start, std::move(name)});
    }
    auto& byName = Result.StubNamesByName;
    byName.resize(names.size());
    for (std::uint32_t k = 0; k < names.size(); ++k)
        byName[k] = k;
    std::sort(byName.begin(), byName.end(),
              [&](std::uint32_t a, std::uint32_t b) { return names[a].Name < names[b].Name; });
}

} // namespace kelpo
