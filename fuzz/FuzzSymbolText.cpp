// Arbitrary bytes read as each text symbol format and as whatever format they are taken
// for; then imported, saved as "Save Symbols" writes, and imported again.
//
// Invariants: every name taken can be saved and read back (no space, control byte, "," or
// ";", at most 1024 characters); at most five skipped lines are kept, none beyond the
// count; and the saved file gives back the same names and comments.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

#include "base/runtime/FileIO.h"
#include "formats/symbols/Import.h"
#include "formats/symbols/SaveSymbols.h"
#include "formats/symbols/SymbolFormats.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/EffectiveNames.h"

using namespace kelpo;

namespace {

void Check(const TParsedSymbols& parsed) {
    if (parsed.Skipped.size() > TParsedSymbols::KeptSkips) fuzz::Violated("too many skips kept");
    if (parsed.Skipped.size() > parsed.SkippedCount) fuzz::Violated("skips kept beyond the count");
    for (const TParsedName& name : parsed.Names) {
        if (!NameProblem(name.Name).empty()) fuzz::Violated("a name that cannot be read back");
        if (name.Line == 0) fuzz::Violated("a text name without its line");
    }
    for (const TParsedComment& comment : parsed.Comments)
        if (!CommentProblem(comment.Text).empty() || comment.Text.empty())
            fuzz::Violated("a comment that cannot be read back");
}

std::map<std::uint32_t, std::string> Shown(const TAccess& image) {
    std::map<std::uint32_t, std::string> shown;
    ForEachEffectiveName(image, [&](const TEffectiveName& name) {
        shown[name.Address] =
            std::string(name.Name) + (name.Source == TNameSource::User ? "+" : "");
    });
    for (const auto& [address, comment] : image.UserNames.AllComments())
        shown[address] += ";" + comment;
    return shown;
}

// Where the saved file goes: one per fuzzing process, removed at its end.
const std::string& SavedName() {
    static const std::string name = "/tmp/kelpo-fuzz-" + std::to_string(::getpid()) + ".sym";
    static const bool removedAtExit = std::atexit([] { ::unlink(SavedName().c_str()); }) == 0;
    (void)removedAtExit;
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (void (*parse)(std::string_view, TParsedSymbols&) :
         {ParseAddressList, ParseLinkerMap, ParseSymbolAddrs, ParseNmOutput}) {
        TParsedSymbols parsed;
        parse(text, parsed);
        Check(parsed);
    }

    TAcMemory image;
    const TImportOutcome outcome = ImportSymbols(image, {data, size}, "fuzz");
    if (outcome.Message.empty()) fuzz::Violated("an import without a message");
    if (!outcome.Imported) {
        if (image.Symbols.Count() != 0 || !image.UserNames.Empty())
            fuzz::Violated("a refused file left names");
        return 0;
    }

    TTextFileWriter out;
    out.Rewrite(SavedName());
    WriteSymbolFile(out, image, true);
    out.Close();
    TAcMemory again;
    const TImportOutcome reread = ImportSymbolFile(again, SavedName());
    if (!reread.Imported || reread.Skipped != 0) fuzz::Violated("a saved file did not read back");
    if (Shown(again) != Shown(image)) fuzz::Violated("a saved file gave other names");
    return 0;
}
