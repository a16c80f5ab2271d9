// The structure analysis on programs compiled for the R3000 at each optimisation level and
// wrapped as PS-X EXEs, the file alone analysed, against the truth of the unstripped link:
// the accuracy floors of every program at every level. The corpus is made at build time by
// scripts/structure-corpus (see CMakeLists.txt beside this file).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/structure/CodeWords.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/WordReader.h"
#include "support/StructureTruth.h"

namespace kelpo {
namespace {

std::vector<std::string> Programs() {
    return testing::CorpusPrograms(KELPO_STRUCTURE_PROGRAMS);
}

struct TCorpusProgram {
    std::string Name;
    TAcFilePSE Image;
    testing::TStructureTruth Truth;
};

// Loads NAME-LEVEL.exe and the truth of NAME-LEVEL.elf; a failure says why.
::testing::AssertionResult Load(const std::string& name, TCorpusProgram& program) {
    const std::filesystem::path base = std::filesystem::path(KELPO_STRUCTURE_CORPUS) / name;
    program.Name = name;
    if (std::string problem = testing::ReadStructureTruth(base.string() + ".elf", program.Truth);
        !problem.empty())
        return ::testing::AssertionFailure() << problem;
    program.Image.LoadFromFile(base.string() + ".exe");
    if (program.Image.Failed) return ::testing::AssertionFailure() << name << ".exe does not load";
    return ::testing::AssertionSuccess();
}

TEST(StructureAccuracy, EveryProgramAtEveryLevelHoldsTheFloors) {
    const auto programs = Programs();
    ASSERT_FALSE(programs.empty());
    for (const std::string& program : programs)
        for (const char* level : testing::CorpusLevels) {
            TCorpusProgram corpus;
            ASSERT_TRUE(Load(program + "-" + level, corpus));
            const TProgramStructure structure = AnalyseStructure(corpus.Image);
            const testing::TStructureScore score = ScoreStructure(structure, corpus.Truth);
            std::string misses;
            for (const std::string& miss : score.Misses)
                misses += "\n  " + miss;
            EXPECT_EQ(score.FloorsMissed(), "") << corpus.Name << misses;
            EXPECT_GT(score.TrueFunctions, 3u) << corpus.Name;
        }
}

// The plausibility rule that keeps data from passing for code never refuses a word that
// the compiler wrote.
TEST(StructureAccuracy, EveryWordOfEveryCompiledFunctionIsPlausibleCode) {
    std::size_t words = 0;
    for (const std::string& program : Programs())
        for (const char* level : testing::CorpusLevels) {
            TCorpusProgram corpus;
            ASSERT_TRUE(Load(program + "-" + level, corpus));
            const TWordReader reader(corpus.Image);
            for (const testing::TTrueFunction& function : corpus.Truth.Functions)
                for (std::uint32_t at = function.Start;
                     at - function.Start <= function.End - function.Start; at += 4, ++words)
                    EXPECT_TRUE(IsPlausibleCode(reader.Word(at)))
                        << corpus.Name << ": " << function.Name << " at " << std::hex << at;
        }
    EXPECT_GT(words, 10000u);
}

} // namespace
} // namespace kelpo
