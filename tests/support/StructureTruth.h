#pragma once
// What a program of the structure corpus (scripts/structure-corpus) truly holds, read from
// its unstripped link, and how a found structure measures against it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/structure/Structure.h"

namespace kelpo::testing {

// The optimisation levels the corpus is compiled at.
inline constexpr const char* CorpusLevels[] = {"O0", "O1", "O2", "Os", "O3"};

// The corpus's programs from the list the build gives, names apart by white space.
std::vector<std::string> CorpusPrograms(const std::string& list);

struct TTrueFunction {
    std::uint32_t Start = 0;
    std::uint32_t End = 0; // the last word
    std::string Name;
};

struct TTrueTable {
    std::uint32_t Address = 0;
    std::uint32_t Entries = 0;
};

struct TStructureTruth {
    std::vector<TTrueFunction> Functions; // rising, one per start
    std::vector<TTrueTable> Tables;       // rising, one per address
};

// Every FUNC symbol with a size but GCC's split .cold parts, and every table the corpus
// script marked (__kelpo_jtbl_N, its size counting its entries). "" or what went wrong.
std::string ReadStructureTruth(const std::string& elfFile, TStructureTruth& truth);

// The accuracy floors a program of the corpus must hold at each optimisation level.
struct TStructureFloors {
    double StartPrecision = 0.99;
    double StartRecall = 0.97;
    double ExactExtents = 0.95;
    double TablesFound = 0.99;
    double TablesExact = 0.97;
    double FalseTables = 0.01; // at most, as a share of the true tables
};

struct TStructureScore {
    std::size_t TrueFunctions = 0;
    std::size_t FoundFunctions = 0;
    std::size_t RightStarts = 0;  // found starts that are true starts
    std::size_t ExactExtents = 0; // true functions found with their start and end
    std::size_t TrueTables = 0;
    std::size_t TablesFound = 0; // true tables found at their address
    std::size_t TablesExact = 0; // ... with their number of entries
    std::size_t FalseTables = 0; // found tables at no true table's address
    // What was missed, a line each, for the reports and the failure messages.
    std::vector<std::string> Misses;

    double StartPrecision() const;
    double StartRecall() const;
    double ExtentShare() const;
    double TablesFoundShare() const;
    double TablesExactShare() const;
    double FalseTableShare() const;
    // "" when every floor holds, else which do not.
    std::string FloorsMissed(const TStructureFloors& floors = {}) const;
};

TStructureScore ScoreStructure(const TProgramStructure& found, const TStructureTruth& truth);

} // namespace kelpo::testing
