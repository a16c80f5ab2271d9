// The layers as the build has them: every file of a layer's library includes only headers of
// its own library or of one it links, directly or through another. A header of a library it
// does not link (a higher layer's, or a sibling's it has no business with) fails the test,
// which names the file, the header and both libraries.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFiles.h"

namespace kelpo {
namespace {

struct TLibrary {
    std::filesystem::path Folder;
    std::vector<std::string> Sources;
    std::vector<std::string> Links;
};

using TLibraries = std::map<std::string, TLibrary>;

// The list the build writes: "library NAME", "folder PATH", then "source FILE" and
// "links NAME" lines of that library.
TLibraries ReadLibraries(std::istream& in) {
    TLibraries libraries;
    TLibrary* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (key == "library") current = &libraries[value];
        if (!current) continue;
        if (key == "folder") current->Folder = value;
        if (key == "source") current->Sources.push_back(value);
        if (key == "links") current->Links.push_back(value);
    }
    return libraries;
}

std::set<std::string> Reachable(const TLibraries& libraries, const std::string& from) {
    std::set<std::string> seen;
    std::vector<std::string> open{from};
    while (!open.empty()) {
        const std::string name = open.back();
        open.pop_back();
        const auto library = libraries.find(name);
        if (library == libraries.end()) continue;
        for (const std::string& link : library->second.Links)
            if (seen.insert(link).second) open.push_back(link);
    }
    return seen;
}

// Every include of a header of a library not linked, in the words of a failure.
std::vector<std::string> LayeringProblems(const TLibraries& libraries,
                                          const std::filesystem::path& root) {
    const auto relative = [&](const TLibrary& library, const std::string& source) {
        const std::filesystem::path path = std::filesystem::path(source).is_absolute()
                                               ? std::filesystem::path(source)
                                               : library.Folder / source;
        return path.lexically_normal().lexically_relative(root).generic_string();
    };
    std::map<std::string, std::string> owner; // header from the root -> its library
    for (const auto& [name, library] : libraries)
        for (const std::string& source : library.Sources)
            owner[relative(library, source)] = name;

    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> problems;
    for (const auto& [name, library] : libraries) {
        const std::set<std::string> linked = Reachable(libraries, name);
        for (const std::string& source : library.Sources) {
            const std::string file = relative(library, source);
            std::ifstream in(root / file);
            if (!in) {
                problems.push_back(file + " of " + name + " cannot be read");
                continue;
            }
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, match, include)) continue;
                const auto header = owner.find(match[1].str());
                if (header == owner.end() || header->second == name) continue;
                if (linked.count(header->second) != 0) continue;
                problems.push_back(file + " includes " + header->first + " of " + header->second +
                                   ", which " + name + " does not link");
            }
        }
    }
    return problems;
}

TEST(Layering, EveryLayerIncludesOnlyWhatItLinks) {
    std::ifstream in(KELPO_LAYERS_FILE);
    ASSERT_TRUE(in) << KELPO_LAYERS_FILE;
    const TLibraries libraries = ReadLibraries(in);
    // The layers the build is made of, each with its files.
    for (const char* layer :
         {"kelpo_base", "kelpo_image", "kelpo_formats", "kelpo_r3000", "kelpo_analysis",
          "kelpo_gui", "kelpo_window_models", "kelpo_windows", "kelpo_commandline", "kelpo_app"}) {
        ASSERT_TRUE(libraries.count(layer)) << layer;
        EXPECT_FALSE(libraries.at(layer).Sources.empty()) << layer;
    }
    const std::vector<std::string> problems = LayeringProblems(libraries, KELPO_SOURCE_ROOT);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The check itself, on a small tree of its own: a lower layer that includes a higher one's
// header fails it, by name; one that links through another passes.
TEST(Layering, AnIncludeOfAHeaderNotLinkedIsFound) {
    testing::TTempDir tree;
    for (const char* folder : {"low", "middle", "high"})
        std::filesystem::create_directory(tree.Path() / folder);
    tree.Write("low/Low.h", std::string("#pragma once\n"));
    tree.Write("low/Low.cpp", std::string("#include \"low/Low.h\"\n#include \"high/High.h\"\n"));
    tree.Write("middle/Middle.cpp", std::string("#include \"low/Low.h\"\n"));
    tree.Write("high/High.h", std::string("#pragma once\n"));
    tree.Write("high/High.cpp", std::string("  #  include \"low/Low.h\"\n#include <vector>\n"));
    const std::string root = tree.Path().string();
    std::istringstream list("library low\nfolder " + root +
                            "/low\nsource Low.h\nsource Low.cpp\n"
                            "library middle\nfolder " +
                            root +
                            "/middle\nsource Middle.cpp\n"
                            "links low\n"
                            "library high\nfolder " +
                            root +
                            "/high\nsource High.h\n"
                            "source High.cpp\nlinks middle\n");
    const TLibraries libraries = ReadLibraries(list);
    EXPECT_EQ(LayeringProblems(libraries, tree.Path()),
              std::vector<std::string>{
                  "low/Low.cpp includes high/High.h of high, which low does not link"});
}

} // namespace
} // namespace kelpo
