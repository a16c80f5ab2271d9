#pragma once
// Debian's disc tools driven from the tests: genisoimage makes the test discs, isoinfo -l
// says what they hold, bchunk turns raw sectors back into an ISO. A missing tool fails the
// test that needs it with the package to install.

#include <cstdint>
#include <string>
#include <vector>

namespace kelpo::testing {

// Runs the shell command; fails the current test and returns false when it does not exit
// with 0 or the program is not installed.
bool RunTool(const std::string& program, const std::string& arguments);

// genisoimage -quiet -XA plus the options given, over the folder, into image.
bool MakeIso(const std::string& folder, const std::string& image, const std::string& options = "");

struct TIsoinfoEntry {
    std::string Path; // from the root, '/' between names, ";1" removed
    std::uint32_t Lba = 0;
    std::uint32_t Size = 0;
    bool Folder = false;
    bool operator==(const TIsoinfoEntry&) const = default;
};

// What isoinfo -l prints, one folder at a time, turned into the disc's order: each folder's
// files in record order, then each subfolder's entry followed by what it holds.
std::vector<TIsoinfoEntry> IsoinfoList(const std::string& image);

// A CUE sheet of one data track of the mode in the file named.
std::string CueText(const std::string& binName, const std::string& mode = "MODE2/2352");

} // namespace kelpo::testing
