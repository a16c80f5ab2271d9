#pragma once
// How AnalyseStructure works, in three passes over the words:
//
// 1. Marks: every JAL target, every address a LUI pair builds, every word that data could
//    point to, every BIOS stub, the entry point and the names with a size.
// 2. The walk, in address order: a function runs from its start until the delay slot of
//    an unconditional jump (JR ra, a tail call, a branch back, a jump through a register)
//    that no branch seen so far reaches past, or until the next certain start. A JR
//    through a table found by TRegisterTracker adds the table's targets to the reach.
//    Starts are certain (the entry, names with a size, stubs, call targets) or likely
//    (referenced addresses, tail call targets, a prologue); other code after a function is
//    taken only when it ends in JR ra. A likely start whose walk meets a word the R3000
//    does not define, or a jump table, is data.
// 3. Between the functions: NOP padding, strings, referenced data; then the call graph
//    and the names.
//
// Each pass visits a word a bounded number of times: a walk that fails resumes after the
// word it failed at, and table entries are read once however many jumps use a table.

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/structure/PairScanner.h"
#include "analysis/structure/RegisterTracker.h"
#include "analysis/structure/Structure.h"

namespace kelpo {

class TStructureBuilder {
public:
    TStructureBuilder(const TStructureInput& input, const std::atomic<bool>* cancel);
    TProgramStructure Build();

private:
    enum TFlag : std::uint8_t {
        Entry = 1,
        Sized = 2,
        Stub = 4,
        Called = 8,
        Referenced = 16, // built by a LUI pair
        Pointed = 32,    // a word of the image holds its address
        TailTarget = 64, // of a J that leaves a function
        Jumped = 128,    // of any J
    };
    static constexpr std::uint8_t Certain = Entry | Sized | Stub | Called;
    static constexpr std::uint8_t Likely = Referenced | Pointed | TailTarget | Jumped;
    static constexpr std::uint32_t None = 0xFFFFFFFFU;

    enum class TMode : std::uint8_t { Certain, Likely, Trial };
    struct TWalk {
        bool Accepted = false;
        std::uint32_t End = 0;    // when accepted, the last word
        std::uint32_t Resume = 0; // when not, where the search for functions goes on
    };
    struct TCall {
        std::uint32_t Caller = 0; // function index
        std::uint32_t Target = 0; // address
    };
    struct TSized {
        std::uint32_t Start = 0;
        std::uint32_t End = 0;
    };

    std::uint32_t IndexOf(std::uint32_t address) const {
        const std::uint32_t offset = address - First;
        return (offset & 3) == 0 && offset / 4 < Count ? offset / 4 : None;
    }
    std::uint32_t AddressOf(std::uint32_t index) const { return First + 4 * index; }
    bool Stopped();
    // Whether the call at index i ends the function at its delay slot; sets GoodEnd.
    bool CallEnds(std::uint32_t i);
    bool NoReturn(std::uint32_t i) const;
    void SortTables();

    void Mark();
    void MarkSized();
    void Walk();
    TWalk WalkFunction(std::uint32_t start, TMode mode);
    // The transfer at index i, with its delay slot; true when the function may end there.
    bool Transfer(std::uint32_t i, std::uint32_t word, std::uint32_t start);
    // The registers as they are before word i of the function being walked.
    const TRegisterTracker& Tracked(std::uint32_t i);
    // A function found already starts there.
    bool IsFoundStart(std::uint32_t address) const;
    bool FindTable(const TTableJump& jump, std::uint32_t jr, std::uint32_t start);
    void KeepTables(std::uint32_t start, std::uint32_t end);
    void DropTables(std::size_t from);
    void Accept(std::uint32_t start, std::uint32_t end);
    void MarkPadding();
    void FindStrings();
    void KeepDataReferences();
    void LinkCalls();
    void NameStubs();

    const TStructureInput& In;
    const std::uint32_t* Words;
    const std::uint32_t Count;
    const std::uint32_t First;
    const std::atomic<bool>* Cancel;
    TProgramStructure Result;
    std::vector<TWordKind>& Kinds;
    std::vector<std::uint8_t> Flags;
    std::vector<std::uint32_t> CertainStarts; // rising
    std::size_t NextCertain = 0;
    std::vector<TSized> SizedRuns; // rising starts
    std::size_t NextSized = 0;
    std::uint64_t& Steps;
    bool Halted = false;
    std::uint64_t TableBudget = 0;

    // The walk of the function being found.
    // The registers before word TrackedTo of the function, followed only once a jump
    // through a register asks for them: most functions never do.
    TRegisterTracker Registers;
    std::uint32_t TrackedTo = 0;
    bool TrackerReset = false;
    std::uint32_t Reach = 0;    // the furthest word a branch so far reaches
    std::uint32_t Limit = 0;    // the next certain start, or Count
    std::uint32_t Function = 0; // the index the function will have
    std::size_t TablesFrom = 0; // its first table in the list
    bool GoodEnd = false;       // the last transfer ends functions as compilers end them
    bool LeavesImage = false;   // the last transfer jumps or calls outside the image
    std::vector<TCall> Calls;
    // Every word that completes a LUI pair, and the address it builds.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs;
    std::vector<std::uint32_t> StubFunctions; // indexes of the stubs' functions
};

} // namespace kelpo
