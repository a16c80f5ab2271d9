#pragma once
// The structure of a program found from its words alone: its functions (start and last
// word, the delay slot included), who calls whom, the jump tables of its switch statements
// and computed gotos, the data and strings between, and names for what has none
// (func_80012340, jtbl_80045678, D_80045678; BIOS stubs by their function's name).
//
// The result is read-only once made; AnalyseStructure makes it from a TStructureInput, a
// copy of an image's words and names that can be taken on the thread that owns the image
// and analysed on another.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/structure/StructureInput.h"

namespace kelpo {

enum class TWordKind : std::uint8_t {
    Outside,   // not among the words analysed
    Code,      // inside a function
    Data,      // covered by no function
    String,    // part of a NUL-terminated string among the data
    JumpTable, // a word of a jump table
    Padding,   // a NOP between the end of one function and the start of the next
};

// Why a word was taken as the start of a function; the first reason that holds, in this
// order.
enum class TFunctionOrigin : std::uint8_t {
    Entry,     // the program's entry point (pc0)
    Symbol,    // a name with a size
    BiosStub,  // a stub that jumps into a BIOS table
    Call,      // the target of a JAL
    Reference, // an address built by a LUI pair, or a word of data that holds it
    TailCall,  // the target of a J that leaves another function
    Prologue,  // ADDIU sp, sp, -N after the end of another function
    Code,      // code that follows another function and ends as functions do
};

struct TFunction {
    std::uint32_t Start = 0;
    std::uint32_t End = 0; // the address of its last word
    TFunctionOrigin Origin = TFunctionOrigin::Code;

    std::uint32_t Size() const { return End - Start + 4; }
    bool Holds(std::uint32_t address) const { return address - Start <= End - Start; }
};

struct TJumpTable {
    std::uint32_t Address = 0;
    std::uint32_t Entries = 0;
    std::uint32_t Jump = 0;     // the JR that jumps through it
    std::uint32_t Function = 0; // the index of the function it serves
    bool Bounded = false;       // its size comes from a bound check, not from its words
};

// One name the analysis gives.
struct TFoundName {
    std::uint32_t Address = 0;
    std::string Name;
};

class TProgramStructure {
public:
    // The words analysed: WordCount() words from First().
    std::uint32_t First() const { return FirstAddress; }
    std::uint32_t WordCount() const { return static_cast<std::uint32_t>(Kinds.size()); }
    // The analysis was stopped through its cancel flag: the result holds nothing.
    bool Cancelled() const { return WasCancelled; }
    // The work done, counted in steps over words: the fuzz target holds it to a bound per
    // word.
    std::uint64_t Steps() const { return StepCount; }

    // In address order; functions never overlap.
    const std::vector<TFunction>& Functions() const { return FunctionList; }
    // The function that holds the address, or nullptr.
    const TFunction* FunctionAt(std::uint32_t address) const;
    // Its index in Functions(), or none.
    std::optional<std::uint32_t> FunctionIndexAt(std::uint32_t address) const;
    bool IsFunctionStart(std::uint32_t address) const;

    // What the word holding the address is.
    TWordKind KindOf(std::uint32_t address) const;

    // In address order; tables never overlap one another or any function.
    const std::vector<TJumpTable>& JumpTables() const { return TableList; }
    // The table that holds the address, or nullptr.
    const TJumpTable* JumpTableAt(std::uint32_t address) const;
    // The code addresses a table holds, one per entry.
    std::span<const std::uint32_t> Targets(const TJumpTable& table) const;

    // The functions a function calls (JAL, JALR through an address built by a LUI pair,
    // tail calls) and those that call it, as indexes into Functions(), each once, rising.
    std::span<const std::uint32_t> Calls(std::uint32_t function) const;
    std::span<const std::uint32_t> Callers(std::uint32_t function) const;

    // The starts of the strings among the data, rising.
    const std::vector<std::uint32_t>& Strings() const { return StringStarts; }
    // The data addresses that code builds with a LUI pair, rising.
    const std::vector<std::uint32_t>& DataReferences() const { return DataRefs; }

    // The name found for the address ("" when it has none): a function's func_XXXXXXXX or
    // BIOS name, a table's jtbl_XXXXXXXX, D_XXXXXXXX for referenced data and strings.
    std::string FoundName(std::uint32_t address) const;
    // The address of a found name; the hex digits may be of either case.
    std::optional<std::uint32_t> FoundAddress(std::string_view name) const;
    // Every found name, in address order; no two alike.
    void ForEachFoundName(const std::function<void(const TFoundName&)>& visit) const;

private:
    friend class TStructureBuilder;

    std::uint32_t FirstAddress = 0;
    bool WasCancelled = false;
    std::uint64_t StepCount = 0;
    std::vector<TWordKind> Kinds;
    std::vector<TFunction> FunctionList;
    std::vector<TJumpTable> TableList;
    std::vector<std::uint32_t> TableTargetStart; // per table, into TableTargets
    std::vector<std::uint32_t> TableTargets;
    // The call graph both ways, as offsets into flat lists (one more offset than functions).
    std::vector<std::uint32_t> CallOffsets, CallList, CallerOffsets, CallerList;
    std::vector<std::uint32_t> StringStarts;
    std::vector<std::uint32_t> DataRefs;
    // The BIOS stubs' names, by address and by name.
    std::vector<TFoundName> StubNames;
    std::vector<std::uint32_t> StubNamesByName; // indexes into StubNames, by name
};

// Finds the structure of the input's words. cancel, when given, is read now and then; once
// it is true the analysis stops and returns a result marked Cancelled.
TProgramStructure AnalyseStructure(const TStructureInput& input,
                                   const std::atomic<bool>* cancel = nullptr);

// Both steps at once, on the calling thread.
TProgramStructure AnalyseStructure(const TAccess& image, const std::atomic<bool>* cancel = nullptr);

} // namespace kelpo
