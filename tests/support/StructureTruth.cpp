/*
 * Reads a corpus program's ELF symbols into sorted true functions and jump tables, then measures a
 * found program structure against them. ScoreStructure counts the found starts that are true
 * starts, the true functions found with exact extents and the true tables found at their address
 * and with their entry count, and gives each miss a line of text. The shares turn these counts
 * into fractions, and FloorsMissed compares them with the floors.
 */
#include "support/StructureTruth.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/hextext/HexText.h"
#include "formats/elf/ElfReader.h"

namespace kelpo::testing {

std::vector<std::string> CorpusPrograms(const std::string& list) {
    std::istringstream names(list);
    std::vector<std::string> programs;
    // Splits on any white space; an empty list gives no programs.
    for (std::string name; names >> name;)
        programs.push_back(name);
    return programs;
}

namespace {

constexpr std::string_view TableMark = "__kelpo_jtbl_";

double Share(std::size_t part, std::size_t whole) {
    // Nothing to find counts as found in full, so an empty side gives 1.0.
    return whole == 0 ? 1.0 : static_cast<double>(part) / static_cast<double>(whole);
}

std::string Hex(std::uint32_t value) {
    return "0x" + HexText8(value);
}

} // namespace

std::string ReadStructureTruth(const std::string& elfFile, TStructureTruth& truth) {
    std::ifstream file(elfFile, std::ios::binary);
    if (!file) return elfFile + ": cannot be opened";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    TElfFile elf;
    if (std::string problem = ReadElf(bytes, elf); !problem.empty())
        return elfFile + ": " + problem;
    // Cleared only after the ELF reads without fault; on an earlier failure truth is left as it
    // was.
    truth = {};
    for (const TElfSymbol& symbol : elf.Symbols) {
        // Symbols with no size, or with section index 0 (undefined), carry no placed code or
        // table.
        if (symbol.Size == 0 || symbol.Section == 0) continue;
        if (symbol.Type == TElfSymbolType::Function &&
            symbol.Name.find(".cold") == std::string::npos)
            truth.Functions.push_back(
                {symbol.Value, symbol.Value + ((symbol.Size + 3) & ~3U) - 4, symbol.Name});
        if (symbol.Name.starts_with(TableMark))
            truth.Tables.push_back({symbol.Value, symbol.Size / 4});
    }
    const auto byStart = [](const auto& a, const auto& b) { return a.Start < b.Start; };
    // The stable sort keeps symbols with the same start in symbol-table order, so unique keeps the
    // first of them.
    std::stable_sort(truth.Functions.begin(), truth.Functions.end(), byStart);
    truth.Functions.erase(
        std::unique(truth.Functions.begin(), truth.Functions.end(),
                    [](const auto& a, const auto& b) { return a.Start == b.Start; }),
        truth.Functions.end());
    std::sort(truth.Tables.begin(), truth.Tables.end(),
              [](const auto& a, const auto& b) { return a.Address < b.Address; });
    truth.Tables.erase(
        std::unique(truth.Tables.begin(), truth.Tables.end(),
                    [](const auto& a, const auto& b) { return a.Address == b.Address; }),
        truth.Tables.end());
    // Truth is filled even on this error, with the tables it found.
    if (truth.Functions.empty()) return elfFile + ": no function symbols";
    return {};
}

double TStructureScore::StartPrecision() const {
    return Share(RightStarts, FoundFunctions);
}
double TStructureScore::StartRecall() const {
    return Share(RightStarts, TrueFunctions);
}
double TStructureScore::ExtentShare() const {
    return Share(ExactExtents, TrueFunctions);
}
double TStructureScore::TablesFoundShare() const {
    return Share(TablesFound, TrueTables);
}
double TStructureScore::TablesExactShare() const {
    return Share(TablesExact, TrueTables);
}
double TStructureScore::FalseTableShare() const {
    // With no true tables the raw count is returned, so a single false table scores 1.0 and
    // exceeds the 0.01 floor.
    return TrueTables == 0 ? static_cast<double>(FalseTables) : Share(FalseTables, TrueTables);
}

std::string TStructureScore::FloorsMissed(const TStructureFloors& floors) const {
    std::ostringstream text;
    // A value fails by falling below its floor, or, with atMost, by rising above it; each failure
    // adds text such as "start recall 0.95 < 0.97; ".
    const auto check = [&](const char* what, double value, double floor, bool atMost = false) {
        if (atMost ? value > floor : value < floor)
            text << what << ' ' << value << (atMost ? " > " : " < ") << floor << "; ";
    };
    check("start precision", StartPrecision(), floors.StartPrecision);
    check("start recall", StartRecall(), floors.StartRecall);
    check("exact extents", ExtentShare(), floors.ExactExtents);
    check("tables found", TablesFoundShare(), floors.TablesFound);
    check("tables exact", TablesExactShare(), floors.TablesExact);
    check("false tables", FalseTableShare(), floors.FalseTables, true);
    return text.str();
}

TStructureScore ScoreStructure(const TProgramStructure& found, const TStructureTruth& truth) {
    TStructureScore score;
    score.TrueFunctions = truth.Functions.size();
    score.FoundFunctions = found.Functions().size();
    // The binary search relies on truth.Functions rising with one entry per start, as
    // ReadStructureTruth leaves them.
    const auto trueAt = [&](std::uint32_t start) -> const TTrueFunction* {
        const auto it =
            std::lower_bound(truth.Functions.begin(), truth.Functions.end(), start,
                             [](const TTrueFunction& f, std::uint32_t a) { return f.Start < a; });
        return it != truth.Functions.end() && it->Start == start ? &*it : nullptr;
    };
    for (const TFunction& function : found.Functions()) {
        if (trueAt(function.Start)) {
            ++score.RightStarts;
        } else {
            const TTrueFunction* holder = nullptr;
            // The last true function whose body covers the start past its first word names where
            // the false start landed.
            for (const TTrueFunction& t : truth.Functions)
                if (function.Start > t.Start && function.Start <= t.End) holder = &t;
            score.Misses.push_back(
                "false start " + Hex(function.Start) +
                (holder ? " inside " + holder->Name : std::string(" outside code")));
        }
    }
    for (const TTrueFunction& t : truth.Functions) {
        const TFunction* function = found.FunctionAt(t.Start);
        // The start is compared again, since a found function at a different start is counted as a
        // missed start, not as a wrong extent.
        if (function && function->Start == t.Start && function->End == t.End) {
            ++score.ExactExtents;
        } else if (function && function->Start == t.Start) {
            score.Misses.push_back("extent of " + t.Name + " " + Hex(t.Start) + ".." + Hex(t.End) +
                                   " found as .." + Hex(function->End));
        } else {
            score.Misses.push_back("missed start of " + t.Name + " " + Hex(t.Start) + ".." +
                                   Hex(t.End));
        }
    }
    score.TrueTables = truth.Tables.size();
    for (const TTrueTable& t : truth.Tables) {
        const TJumpTable* table = found.JumpTableAt(t.Address);
        // Only a table at exactly the true address counts as found.
        if (table && table->Address == t.Address) {
            ++score.TablesFound;
            if (table->Entries == t.Entries)
                ++score.TablesExact;
            else
                score.Misses.push_back("table " + Hex(t.Address) + " has " +
                                       std::to_string(t.Entries) + " entries, found " +
                                       std::to_string(table->Entries));
        } else {
            score.Misses.push_back("missed table " + Hex(t.Address) + " of " +
                                   std::to_string(t.Entries) + " entries");
        }
    }
    for (const TJumpTable& table : found.JumpTables()) {
        // A found table at no true table's address counts once, whatever its number of entries.
        const bool known =
            std::any_of(truth.Tables.begin(), truth.Tables.end(),
                        [&](const TTrueTable& t) { return t.Address == table.Address; });
        if (!known) {
            ++score.FalseTables;
            score.Misses.push_back("false table " + Hex(table.Address) + " of " +
                                   std::to_string(table.Entries) + " entries");
        }
    }
    return score;
}

} // namespace kelpo::testing
