#include "formats/symbols/Import.h"

#include <filesystem>
#include <vector>

#include "base/hextext/HexText.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/LargePages.h"

namespace kelpo {

namespace {

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// "game.map:120, size 0x00000040, func": where the name came from.
std::string Description(const TParsedName& name, TSymbolFormat format, std::string_view label) {
    std::string text(label);
    if (name.Line != 0) {
        text += ':';
        text += std::to_string(name.Line);
    } else {
        text += format == TSymbolFormat::Elf ? ": ELF" : ": MND";
    }
    if (name.HasSize) {
        text += ", size 0x";
        text += HexText8(name.Size);
    }
    if (!name.Type.empty()) {
        text += ", ";
        text += name.Type;
    }
    return text;
}

std::string NothingImported(std::string_view label, std::string_view why) {
    std::string text(label);
    text += ": nothing imported: ";
    text += why;
    text += '.';
    return text;
}

// "game.map (linker map file)"
std::string Source(std::string_view label, TSymbolFormat format) {
    std::string text(label);
    text += " (";
    text += FormatName(format);
    text += ')';
    return text;
}

std::string Summary(const TImportOutcome& outcome, const TParsedSymbols& parsed,
                    std::string_view label) {
    std::string text = Source(label, outcome.Format);
    text += ": ";
    text += Plural(outcome.Names, "name", "names");
    if (outcome.UserNames != 0) {
        text += " (";
        text += std::to_string(outcome.UserNames);
        text += " your own)";
    }
    if (outcome.Comments != 0) {
        text += " and ";
        text += Plural(outcome.Comments, "comment", "comments");
    }
    text += " imported.";
    if (parsed.SkippedCount == 0) return text;
    const bool lines = outcome.Format != TSymbolFormat::Elf && outcome.Format != TSymbolFormat::Mnd;
    text += '\n';
    text += Plural(parsed.SkippedCount, lines ? "line" : "entry", lines ? "lines" : "entries");
    text += lines ? " skipped:" : " left out:";
    for (const std::string& where : parsed.Skipped) {
        text += '\n';
        text += label;
        text += where;
    }
    if (parsed.SkippedCount > parsed.Skipped.size()) {
        text += "\n... and ";
        text += std::to_string(parsed.SkippedCount - parsed.Skipped.size());
        text += " more.";
    }
    return text;
}

} // namespace

TImportOutcome ImportSymbols(TAccess& image, std::span<const std::uint8_t> bytes,
                             std::string_view label, std::string_view failureLabel) {
    if (failureLabel.empty()) failureLabel = label;
    TImportOutcome outcome;
    outcome.Format = DetectSymbolFormat(bytes);
    if (outcome.Format == TSymbolFormat::Unknown) {
        outcome.Message = NothingImported(
            failureLabel,
            "not a symbol file of a format Kelpo reads (address lists, linker map files, "
            "symbol_addrs.txt, nm output, ELF and MND files)");
        return outcome;
    }
    TParsedSymbols parsed;
    ParseSymbols(outcome.Format, bytes, parsed);
    if (!parsed.Failure.empty()) {
        outcome.Message = NothingImported(Source(failureLabel, outcome.Format), parsed.Failure);
        return outcome;
    }

    image.Symbols.Reserve(parsed.Names.size());
    for (TParsedName& name : parsed.Names) {
        // "0" at address 0 is the placeholder of address lists, which is all that a saved
        // file could make of it: no format gives it as a name, so that saved names come back.
        if (!UserNameProblem(name.Address, name.Name).empty()) continue;
        if (name.User) {
            // The file's reader has checked the name; a refusal here cannot happen.
            if (!image.UserNames.LoadName(name.Address, std::move(name.Name)).empty()) continue;
            ++outcome.UserNames;
        } else {
            std::string description = Description(name, outcome.Format, label);
            image.Symbols.Add(name.Address, std::move(name.Name), std::move(description),
                              TSymbolRank::Imported, name.HasSize ? name.Size : 0);
        }
        ++outcome.Names;
    }
    for (TParsedComment& comment : parsed.Comments)
        if (image.UserNames.LoadComment(comment.Address, std::move(comment.Text)).empty())
            ++outcome.Comments;
    outcome.Imported = true;
    outcome.Skipped = parsed.SkippedCount;
    outcome.Message = Summary(outcome, parsed, label);
    return outcome;
}

TImportOutcome ImportSymbolFile(TAccess& image, const std::string& fileName) {
    // A file imported is told by its name; one that could not be is told by the path as
    // given, so that the user sees which of several it was and where it was looked for.
    const std::string label = std::filesystem::path(fileName).filename().string();
    // On large pages: a big symbol file is read into memory it has to touch page by page.
    TFileBytes bytes;
    try {
        const std::uint64_t length = MeasureFile(fileName);
        if (length > MaxSymbolFileSize) {
            TImportOutcome outcome;
            outcome.Message = NothingImported(fileName, "larger than 64 MiB");
            return outcome;
        }
        TReadOnlyFile file;
        if (!file.Open(fileName)) throw EInOutError(IoAccessDenied, InOutErrorText(IoAccessDenied));
        bytes.resize(static_cast<std::size_t>(length));
        // A file that shrank since it was measured gives what it still holds.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    } catch (const EInOutError& error) {
        TImportOutcome outcome;
        outcome.Message = NothingImported(fileName, error.what());
        return outcome;
    }
    return ImportSymbols(image, bytes, label, fileName);
}

} // namespace kelpo
