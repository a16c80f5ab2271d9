// The structure analysis measured on a corpus made by scripts/structure-corpus: for every
// PS-X EXE in the folder, the analysis of the file alone against the truth of its ELF
// link, one row per program and optimisation level.
//
//   structure_report [-v] [-f] [-p PREFIX] FOLDER
//
// -v lists what each row misses, -f every function and table found; -p PREFIX leaves the
// rows of the programs whose names start with PREFIX out of the table (their sums per
// level and the lowest share any of them reaches still count, in a table after it).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/kinds/AcFilePSE.h"
#include "support/StructureTruth.h"

namespace {

using namespace kelpo;
using namespace kelpo::testing;

// One decimal, no percent sign: 0.8765 gives "87.7".
std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * share);
    return text;
}

// Counts summed over rows, and the lowest shares of any one row.
struct TSum {
    // The counts are added, never averaged, so the group's shares come from its summed counts.
    TStructureScore Total;
    std::size_t Rows = 0;
    // Starting at 1 lets the first row's share replace each lowest. A TSum is only printed after
    // at least one Add, so these starting values are never shown.
    double LowestPrecision = 1, LowestRecall = 1, LowestExtents = 1;

    // Misses are not carried over; only counts and the lowest shares are.
    void Add(const TStructureScore& score) {
        Total.TrueFunctions += score.TrueFunctions;
        Total.FoundFunctions += score.FoundFunctions;
        Total.RightStarts += score.RightStarts;
        Total.ExactExtents += score.ExactExtents;
        Total.TrueTables += score.TrueTables;
        Total.TablesFound += score.TablesFound;
        Total.TablesExact += score.TablesExact;
        Total.FalseTables += score.FalseTables;
        ++Rows;
        LowestPrecision = std::min(LowestPrecision, score.StartPrecision());
        LowestRecall = std::min(LowestRecall, score.StartRecall());
        LowestExtents = std::min(LowestExtents, score.ExtentShare());
    }
};

} // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    bool found = false;
    std::string grouped;
    std::string folder;
    // Any argument that is not a known flag becomes the folder, so the last one wins. A trailing
    // "-p" with no prefix after it is also taken as the folder.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-v")
            verbose = true;
        else if (argument == "-f")
            found = true;
        else if (argument == "-p" && i + 1 < argc)
            grouped = argv[++i];
        else
            folder = argument;
    }
    // Exit status 2 means the usage was wrong; 1 means a program could not be read or loaded.
    if (folder.empty()) {
        std::fprintf(stderr, "usage: structure_report [-v] [-f] [-p PREFIX] FOLDER\n");
        return 2;
    }
    // Only the folder's own .exe files are read, not those in subfolders. Sorting puts a program's
    // levels next to each other, in path order.
    std::vector<std::filesystem::path> programs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".exe") programs.push_back(entry.path());
    std::sort(programs.begin(), programs.end());

    std::printf("| Program | Level | Functions | Found | Start precision | Start recall | "
                "Exact extents | Tables | Found at address | Exact entries | False | Floors |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failing = 0;
    TSum total;
    std::map<std::string, TSum> groups; // by level
    // Each program's truth comes from the .elf next to it with the same stem. The first one that
    // cannot be read or loaded ends the whole report.
    for (const auto& path : programs) {
        TStructureTruth truth;
        auto elf = path;
        elf.replace_extension(".elf");
        if (std::string problem = ReadStructureTruth(elf.string(), truth); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        TAcFilePSE image;
        image.LoadFromFile(path.string());
        if (image.Failed) {
            std::fprintf(stderr, "%s: cannot be loaded\n", path.c_str());
            return 1;
        }
        const TProgramStructure structure = AnalyseStructure(image);
        const TStructureScore score = ScoreStructure(structure, truth);
        const std::string stem = path.stem().string();
        // The stem is split at its last dash: "lib-foo-O2" gives program "lib-foo" and level "O2",
        // printed as "-O2". With no dash, rfind gives npos, so the program is the whole stem, and
        // dash + 1 wraps to 0, so the level is the whole stem too.
        const std::size_t dash = stem.rfind('-');
        const std::string missed = score.FloorsMissed();
        // This counts every program that misses a floor, whether it is grouped or not.
        failing += missed.empty() ? 0 : 1;
        const std::string program = stem.substr(0, dash), level = stem.substr(dash + 1);
        total.Add(score);
        // Grouped programs still count in the "all" row. Their own rows are hidden unless they
        // miss a floor.
        const bool inGroup = !grouped.empty() && program.starts_with(grouped);
        if (inGroup) groups[level].Add(score);
        if (!inGroup || !missed.empty())
            std::printf("| %s | -%s | %zu | %zu | %s | %s | %s | %zu | %s | %s | %zu | %s |\n",
                        program.c_str(), level.c_str(), score.TrueFunctions, score.FoundFunctions,
                        Percent(score.StartPrecision()).c_str(),
                        Percent(score.StartRecall()).c_str(), Percent(score.ExtentShare()).c_str(),
                        score.TrueTables, Percent(score.TablesFoundShare()).c_str(),
                        Percent(score.TablesExactShare()).c_str(), score.FalseTables,
                        missed.empty() ? "met" : "**missed**");
        // With -f, each function's range and origin and each jump table found are listed under the
        // program's row.
        if (found) {
            for (const TFunction& function : structure.Functions())
                std::printf("    %s: function %08X..%08X origin %d\n", stem.c_str(), function.Start,
                            function.End, static_cast<int>(function.Origin));
            for (const TJumpTable& table : structure.JumpTables())
                std::printf("    %s: table %08X, %u entries, jump %08X%s\n", stem.c_str(),
                            table.Address, table.Entries, table.Jump,
                            table.Bounded ? ", bounded" : "");
        }
        if (verbose)
            for (const std::string& miss : score.Misses)
                std::printf("    %s: %s\n", stem.c_str(), miss.c_str());
    }
    // The last cell reads, for example, "2 of 40 missed".
    const TStructureScore& all = total.Total;
    std::printf("| all | | %zu | %zu | %s | %s | %s | %zu | %s | %s | %zu | %d of %zu missed |\n",
                all.TrueFunctions, all.FoundFunctions, Percent(all.StartPrecision()).c_str(),
                Percent(all.StartRecall()).c_str(), Percent(all.ExtentShare()).c_str(),
                all.TrueTables, Percent(all.TablesFoundShare()).c_str(),
                Percent(all.TablesExactShare()).c_str(), all.FalseTables, failing, programs.size());
    // There is no group table without -p or when no program's name starts with the prefix.
    if (groups.empty()) return 0;
    std::printf(
        "\n| %s* | Level | Programs | Functions | Found | Start precision | Start recall | "
        "Exact extents | Lowest precision | Lowest recall | Lowest extents | Tables | False |\n",
        grouped.c_str());
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    // std::map orders the levels by their text, one row per level.
    for (const auto& [level, sum] : groups)
        std::printf("| | -%s | %zu | %zu | %zu | %s | %s | %s | %s | %s | %s | %zu | %zu |\n",
                    level.c_str(), sum.Rows, sum.Total.TrueFunctions, sum.Total.FoundFunctions,
                    Percent(sum.Total.StartPrecision()).c_str(),
                    Percent(sum.Total.StartRecall()).c_str(),
                    Percent(sum.Total.ExtentShare()).c_str(), Percent(sum.LowestPrecision).c_str(),
                    Percent(sum.LowestRecall).c_str(), Percent(sum.LowestExtents).c_str(),
                    sum.Total.TrueTables, sum.Total.FalseTables);
    return 0;
}
