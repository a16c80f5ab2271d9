#pragma once
// What a symbol file holds, read but not yet applied to an image: names, the user's
// comments, and the lines (or records) that could not be read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/kinds/LargePages.h"

namespace kelpo {

struct TParsedName {
    std::uint32_t Address = 0;
    std::string Name;
    bool HasSize = false;
    std::uint32_t Size = 0;
    std::string Type;       // what the file says the name is ("func"), when it says
    std::uint32_t Line = 0; // 1-based line of a text file; 0 in a binary one
    bool User = false;      // from a file of the user's own names that this program saved
};

struct TParsedComment {
    std::uint32_t Address = 0;
    std::string Text;
    std::uint32_t Line = 0;
};

struct TParsedSymbols {
    // At most this many skipped places are kept with their reason; the rest are counted.
    static constexpr std::size_t KeptSkips = 5;

    // A text line that was skipped.
    void SkipLine(std::uint32_t line, std::string what);
    // A record or entry of a binary file that was left out; place says where
    // ("symbol 12", "offset 0x1A").
    void SkipEntry(std::string place, std::string what);

    // In file order; a big file's names on large pages, which cost less to fill.
    std::vector<TParsedName, TLargePageAllocator<TParsedName>> Names;
    std::vector<TParsedComment> Comments;
    std::size_t SkippedCount = 0;
    // The first KeptSkips skipped places, each "<where>: <what>" where <where> follows
    // the file's name: ":12" for a line, ": symbol 12" for an entry.
    std::vector<std::string> Skipped;
    // Binary files are all or nothing: why nothing can be imported, or "".
    std::string Failure;

private:
    void Skip(std::string where, const std::string& what);
};

} // namespace kelpo
