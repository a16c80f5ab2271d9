/*
 * Finds the first BOOT line in SYSTEM.CNF text and turns its value into a path from the disc's
 * root. FindBootLine splits the text into lines, matches "BOOT" in any case and then '=', and
 * hands the trimmed value to BootPath. BootPath requires the cdrom device, drops any arguments and
 * passes each path part through DiscName, which removes versions and refuses bad names. A bad
 * value comes back as Problem with its line number, not as a failure.
 */
#include "formats/disc/SystemCnf.h"

#include "formats/disc/IsoRecords.h"

namespace kelpo {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only text is folded, so word must be upper case; it matches a prefix, so "BOOTX" starts with
// "BOOT" and is filtered later by the '=' test.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(text[i]) != word[i]) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The path the value names, or "" with problem set.
std::string BootPath(std::string_view value, std::string& problem) {
    // "cdrom:", and the "cdrom0:" some discs write.
    if (!StartsWithWord(value, "CDROM")) {
        problem = "BOOT does not name a file on cdrom:";
        return "";
    }
    value.remove_prefix(5);
    // At most one digit may follow, so "cdrom0:" passes and "cdrom10:" does not.
    if (!value.empty() && value.front() >= '0' && value.front() <= '9') value.remove_prefix(1);
    if (value.empty() || value.front() != ':') {
        problem = "BOOT does not name a file on cdrom:";
        return "";
    }
    value.remove_prefix(1);
    // Arguments may follow the name after a blank.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (IsBlank(value[i])) {
            value = value.substr(0, i);
            break;
        }
    }
    std::string path;
    std::size_t at = 0;
    // Using <= handles the part after the last separator; e.g. "\BIN\MAIN.EXE;1" gives the parts
    // "", "BIN" and "MAIN.EXE;1", hence "BIN/MAIN.EXE".
    while (at <= value.size()) {
        std::size_t end = value.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view part = value.substr(at, end - at);
        at = end + 1;
        // Empty parts from leading or doubled separators are skipped.
        if (part.empty()) continue;
        std::string nameProblem;
        const std::string name = DiscName(part, nameProblem);
        if (!nameProblem.empty()) {
            problem = "BOOT names a path whose " + nameProblem.substr(4);
            return "";
        }
        if (!path.empty()) path += '/';
        path += name;
    }
    if (path.empty()) problem = "BOOT names no file";
    return path;
}

} // namespace

TBootLine FindBootLine(std::string_view text) {
    // Text after the first NUL is ignored.
    text = text.substr(0, text.find('\0'));
    TBootLine boot;
    unsigned lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trimmed(text.substr(at, end - at));
        // CR LF is one line end.
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        if (!StartsWithWord(line, "BOOT")) continue;
        line.remove_prefix(4);
        line = Trimmed(line);
        // A BOOT without '=' does not end the search.
        if (line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        // Line is set even when the value names no usable file.
        boot.Line = lineNumber;
        std::string problem;
        boot.Path = BootPath(Trimmed(line), problem);
        if (!problem.empty()) boot.Problem = "line " + std::to_string(lineNumber) + ": " + problem;
        return boot;
    }
    return boot;
}

} // namespace kelpo
