/*
 * Runs outside disc tools through the shell and reads back what they print, for the disc tests.
 * RunTool first looks for the program in each PATH folder, then runs it with std::system. It fails
 * the current test when the program is missing or the exit status is not 0. MakeIso and
 * IsoinfoList build their command lines on RunTool, putting paths in single quotes. IsoinfoList
 * sends the listing to a text file beside the image, parses it per folder, deletes the file and
 * then flattens the folders depth first.
 */
#include "DiscTools.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace kelpo::testing {

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    // PATH is split on ':' and empty entries are skipped. A program counts as found when a regular
    // file of that name stands in one of the folders.
    while (std::getline(folders, folder, ':')) {
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_regular_file(folder + "/" + program, error))
            return true;
    }
    return false;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A name as isoinfo prints it, without the version and the dot of an empty extension.
std::string WithoutVersion(const std::string& name) {
    const std::size_t semicolon = name.rfind(';');
    // Only a ';' followed by one or more digits is a version. "A;B" and "A;" come back unchanged.
    if (semicolon == std::string::npos || semicolon + 1 == name.size()) return name;
    for (std::size_t i = semicolon + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return name;
    std::string base = name.substr(0, semicolon);
    // "A.BIN;1" gives "A.BIN" and "README.;1" gives "README". A base that is only "." keeps its
    // dot.
    if (base.size() > 1 && base.back() == '.') base.pop_back();
    return base;
}

} // namespace

bool RunTool(const std::string& program, const std::string& arguments) {
    if (!OnPath(program)) {
        ADD_FAILURE() << program << " was not found on PATH; scripts/test installs it";
        return false;
    }
    const std::string command = program + " " + arguments;
    // std::system returns the raw wait status, so any nonzero exit or signal fails the comparison.
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

bool MakeIso(const std::string& folder, const std::string& image, const std::string& options) {
    // genisoimage's messages on stderr are discarded.
    return RunTool("genisoimage", "-quiet -XA " + options + " -o " + Quoted(image) + " " +
                                      Quoted(folder) + " 2>/dev/null");
}

std::vector<TIsoinfoEntry> IsoinfoList(const std::string& image) {
    const std::string text = image + ".isoinfo.txt";
    if (!RunTool("isoinfo", "-l -i " + Quoted(image) + " > " + Quoted(text))) return {};
    // Each folder's records, in order, by the folder's path ("" for the root).
    std::map<std::string, std::vector<TIsoinfoEntry>> folders;
    std::FILE* file = std::fopen(text.c_str(), "r");
    if (!file) return {};
    std::string folder;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const std::string lead = "Directory listing of /";
        // "Directory listing of /DATA/" starts folder "DATA", and the root's listing gives "".
        // Indexing the map creates an empty entry even for a folder with no records.
        if (line.rfind(lead, 0) == 0) {
            folder = line.substr(lead.size());
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            folders[folder];
            continue;
        }
        // "----------   0    0    0            3000 Dec 14 2026 [     31 00]  A.BIN;1 "
        const std::size_t open = line.find('[');
        const std::size_t close = line.find("]  ");
        // Lines shorter than 10 characters or lacking "[" and "]  " are headers or blanks and are
        // skipped.
        if (line.size() < 10 || open == std::string::npos || close == std::string::npos) continue;
        std::string name = line.substr(close + 3);
        if (!name.empty() && name.back() == ' ') name.pop_back();
        if (name == "." || name == "..") continue;
        // After the 10-character mode column come three words and then the size, 3000 in the
        // example. The date after the size is ignored.
        std::istringstream fields(line.substr(10, open - 10));
        std::string user, group, links;
        std::uint64_t size = 0;
        fields >> user >> group >> links >> size;
        // The bracket's first number is the extent's LBA, 31 in the example.
        std::istringstream extent(line.substr(open + 1, close - open - 1));
        std::uint64_t lba = 0;
        extent >> lba;
        TIsoinfoEntry entry;
        // A 'd' in the first mode character marks a folder record.
        entry.Folder = line[0] == 'd';
        entry.Path = (folder.empty() ? "" : folder + "/") + WithoutVersion(name);
        entry.Lba = static_cast<std::uint32_t>(lba);
        entry.Size = static_cast<std::uint32_t>(size);
        folders[folder].push_back(entry);
    }
    std::fclose(file);
    std::filesystem::remove(text);

    std::vector<TIsoinfoEntry> order;
    // Lists a folder's files first, then each subfolder's own entry followed recursively by its
    // contents. Indexing the map gives an empty list for a folder that was never listed.
    const auto visit = [&](const auto& self, const std::string& path) -> void {
        const std::vector<TIsoinfoEntry>& records = folders[path];
        for (const TIsoinfoEntry& entry : records)
            if (!entry.Folder) order.push_back(entry);
        for (const TIsoinfoEntry& entry : records) {
            if (!entry.Folder) continue;
            order.push_back(entry);
            self(self, entry.Path);
        }
    };
    visit(visit, "");
    return order;
}

std::string CueText(const std::string& binName, const std::string& mode) {
    return "FILE \"" + binName + "\" BINARY\n  TRACK 01 " + mode + "\n    INDEX 01 00:00:00\n";
}

} // namespace kelpo::testing
