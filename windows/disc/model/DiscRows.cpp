/*
 * The Disc window's rules as plain functions over disc entries and Find Loads results, with no
 * widgets involved. They make the caption and attribute texts and decide how Open treats an entry.
 * Before the file is opened, that decision reads only its first bytes. They also fold load places
 * into reference lines and word the summary of Find Loads.
 */
#include "windows/disc/model/DiscRows.h"

#include "base/hextext/HexText.h"
#include "formats/disc/DiscFileList.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/disc/IsoRecords.h"

namespace kelpo {

namespace {

constexpr std::string_view PsxMagic = "PS-X EXE";

} // namespace

std::string DiscWindowCaption(const std::string& imageName) {
    const std::size_t slash = imageName.rfind('/');
    // "/cd/GAME.cue" gives "Disc - GAME.cue"; a name without '/' is used whole.
    return "Disc - " + (slash == std::string::npos ? imageName : imageName.substr(slash + 1));
}

std::string XaAttributeText(const TDiscEntry& entry) {
    if (!entry.Xa) return "-";
    std::string words;
    // The first test that holds picks the word, in order: folder (by entry or by the directory
    // bit), CD audio, Form 2, and otherwise Form 1.
    if (entry.Folder || (entry.XaAttributes & XaDirectory) != 0)
        words = "folder";
    else if (entry.Audio())
        words = "CD audio";
    else if (entry.Form2())
        words = "Form 2";
    else
        words = "Form 1";
    // Only files can be marked interleaved.
    if (!entry.Folder && (entry.XaAttributes & XaInterleaved) != 0) words += " interleaved";
    // The raw attribute word follows as four hexadecimal digits.
    return words + " (" + std::string(THexDigits(entry.XaAttributes, 4).View()) + ")";
}

TOpenChoice OpenChoiceFor(const TDiscSectors& sectors, const TDiscEntry& entry) {
    // A folder is refused before anything is read.
    if (entry.Folder) return {TOpenWay::Refused, entry.Path + " is a folder."};
    // Any problem reading the file as code refuses it with that reason, before its start is read.
    if (std::string problem = ReadProblem(sectors, entry, TDiscReading::Code); !problem.empty())
        return {TOpenWay::Refused, "Cannot open " + entry.Path + " as code: " + problem + "."};
    std::string start;
    // Only as many bytes as the magic holds are asked for; an exact match makes it a PS-X EXE, and
    // anything else asks for the kind.
    if (std::string problem = ReadDiscFileStart(sectors, entry, PsxMagic.size(), start);
        !problem.empty())
        return {TOpenWay::Refused, "Cannot open " + entry.Path + ": " + problem + "."};
    return {start == PsxMagic ? TOpenWay::PsxExe : TOpenWay::AskKind, ""};
}

std::vector<TReference> LoadLines(const std::vector<TLoadPlace>& places) {
    std::vector<TReference> lines;
    // Places at 80012340 (two kinds) and 80012344 give two lines; only a repeat of the address
    // just added is dropped.
    for (const TLoadPlace& place : places) {
        // Sorted by address: a second kind at the same word adds no line.
        if (!lines.empty() && lines.back().From == place.Address) continue;
        lines.push_back({place.Address, TReferenceKind::Target});
    }
    return lines;
}

std::string LoadsSummary(std::size_t lines, const std::string& executable,
                         const std::string& path) {
    // Zero gets its own sentence; one takes "place" and "refers", so 1 gives "1 place in X refers
    // to P.".
    if (lines == 0) return "Nothing in " + executable + " refers to " + path + ".";
    return std::to_string(lines) + (lines == 1 ? " place in " : " places in ") + executable +
           (lines == 1 ? " refers to " : " refer to ") + path + ".";
}

} // namespace kelpo
