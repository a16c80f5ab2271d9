// The structure analysis measured on a corpus made by scripts/structure-corpus: for every
// PS-X EXE in the folder, the analysis of the file alone against the truth of its ELF
// link, one row per program and optimisation level.
//
//   structure_report [-v] [-f] FOLDER
//
// -v lists what each row misses, -f every function and table found.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/AcFilePSE.h"
#include "support/StructureTruth.h"

namespace {

using namespace kelpo;
using namespace kelpo::testing;

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * share);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    bool found = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-v")
            verbose = true;
        else if (argument == "-f")
            found = true;
        else
            folder = argument;
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: structure_report [-v] [-f] FOLDER\n");
        return 2;
    }
    std::vector<std::filesystem::path> programs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".exe") programs.push_back(entry.path());
    std::sort(programs.begin(), programs.end());

    std::printf("| Program | Level | Functions | Found | Start precision | Start recall | "
                "Exact extents | Tables | Found at address | Exact entries | False | Floors |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failing = 0;
    TStructureScore total;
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
        const std::size_t dash = stem.rfind('-');
        const std::string missed = score.FloorsMissed();
        failing += missed.empty() ? 0 : 1;
        std::printf("| %s | -%s | %zu | %zu | %s | %s | %s | %zu | %s | %s | %zu | %s |\n",
                    stem.substr(0, dash).c_str(), stem.substr(dash + 1).c_str(),
                    score.TrueFunctions, score.FoundFunctions,
                    Percent(score.StartPrecision()).c_str(), Percent(score.StartRecall()).c_str(),
                    Percent(score.ExtentShare()).c_str(), score.TrueTables,
                    Percent(score.TablesFoundShare()).c_str(),
                    Percent(score.TablesExactShare()).c_str(), score.FalseTables,
                    missed.empty() ? "met" : "**missed**");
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
        total.TrueFunctions += score.TrueFunctions;
        total.FoundFunctions += score.FoundFunctions;
        total.RightStarts += score.RightStarts;
        total.ExactExtents += score.ExactExtents;
        total.TrueTables += score.TrueTables;
        total.TablesFound += score.TablesFound;
        total.TablesExact += score.TablesExact;
        total.FalseTables += score.FalseTables;
    }
    std::printf("| all | | %zu | %zu | %s | %s | %s | %zu | %s | %s | %zu | %d of %zu missed |\n",
                total.TrueFunctions, total.FoundFunctions, Percent(total.StartPrecision()).c_str(),
                Percent(total.StartRecall()).c_str(), Percent(total.ExtentShare()).c_str(),
                total.TrueTables, Percent(total.TablesFoundShare()).c_str(),
                Percent(total.TablesExactShare()).c_str(), total.FalseTables, failing,
                programs.size());
    return 0;
}
