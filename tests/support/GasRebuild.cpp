/*
 * Lets tests rebuild generated GNU as assembly the way a user would. RunRebuild writes the text
 * into a temporary folder and runs its leading rebuild commands one by one through the shell.
 * MovedTo rewrites the load address in those commands before a rebuild. HaveMipselBinutils tells
 * whether the tools the commands need can be found.
 */
#include "support/GasRebuild.h"

#include <cstdlib>
#include <sstream>

#include "base/hextext/HexText.h"
#include "support/TempFiles.h"

namespace kelpo::testing {

namespace {

constexpr std::string_view Prefix = "# rebuild: ";

// Wraps text in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen), so a folder path with spaces or quotes stays one word.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

TRebuild RunRebuild(const std::string& assembly) {
    TRebuild result;
    TTempDir dir;
    dir.Write("out.s", assembly);
    std::istringstream lines(assembly);
    // Only the unbroken run of prefixed lines at the very top counts: the loop ends at the first
    // line without the prefix, even if prefixed lines follow later.
    for (std::string line; std::getline(lines, line) && line.starts_with(Prefix);) {
        const std::string command = line.substr(Prefix.size());
        ++result.Commands;
        // Every command writes to the same log, which the next command overwrites, so on a nonzero
        // exit the error holds the failing command and only its own output.
        const std::string log = (dir.Path() / "log").string();
        std::string shell = "cd ";
        shell += Quoted(dir.Path().string());
        shell += " && ";
        shell += command;
        shell += " >";
        shell += log;
        shell += " 2>&1";
        if (std::system(shell.c_str()) != 0) {
            result.Error = command + "\n" + ReadFile(log);
            return result;
        }
    }
    if (result.Commands == 0) {
        result.Error = "no rebuild commands";
        return result;
    }
    result.Bytes = ReadBytes((dir.Path() / "out.bin").string());
    return result;
}

std::string MovedTo(const std::string& assembly, std::uint32_t address) {
    const std::size_t end = assembly.find("\n\n");
    const std::string header = assembly.substr(0, end);
    // Only the first "=0x" before the first blank line is changed, and exactly eight characters
    // after it are overwritten; without one the text comes back unchanged.
    std::size_t at = header.find("=0x");
    if (at == std::string::npos) return assembly;
    std::string moved = assembly;
    moved.replace(at + 3, 8, THexDigits(address, 8).View());
    return moved;
}

bool HaveMipselBinutils() {
    return std::system("command -v mipsel-linux-gnu-as >/dev/null && command -v "
                       "mipsel-linux-gnu-ld >/dev/null && command -v mipsel-linux-gnu-objcopy "
                       ">/dev/null") == 0;
}

} // namespace kelpo::testing
