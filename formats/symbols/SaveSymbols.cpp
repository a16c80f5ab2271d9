/*
 * Writes the user's names, then the user's comments, then the optional imported section, in the
 * address-list layout that the import reads back; the saved mark is set only after the file is
 * replaced.
 */
#include "formats/symbols/SaveSymbols.h"

#include "base/hextext/HexText.h"
#include "base/runtime/FileReplace.h"
#include "formats/symbols/SymbolFormats.h"
#include "image/kinds/EffectiveNames.h"

namespace kelpo {

void WriteSymbolFile(TTextFileWriter& out, const TAccess& image, bool imported, bool withFound) {
    // The marker comes first, so that reading the file back takes the names that follow as the
    // user's own.
    out.Write(UserNamesMarker);
    out.WriteLine(": the user's own names and comments; \";@ADDRESS text\" is a comment");
    for (const auto& [address, name] : image.UserNames.AllNames()) {
        out.Write(THexDigits(address, 8).View());
        out.Write(' ');
        out.WriteLine(name);
    }
    for (const auto& [address, comment] : image.UserNames.AllComments()) {
        out.Write(";@");
        out.Write(THexDigits(address, 8).View());
        out.Write(' ');
        out.WriteLine(comment);
    }
    // Without imported, the file ends after the user's part and holds no ";@imported" line.
    if (!imported) return;
    out.WriteLine(ImportedNamesMarker);
    ForEachEffectiveName(
        image,
        [&](const TEffectiveName& name) {
            if (name.Source != TNameSource::Imported && name.Source != TNameSource::Found) return;
            out.Write(THexDigits(name.Address, 8).View());
            out.Write(' ');
            out.WriteLine(name.Name);
        },
        withFound);
}

void SaveSymbolFile(const std::string& fileName, TAccess& image, bool imported, bool withFound) {
    ReplaceTextFile(
        fileName, [&](TTextFileWriter& out) { WriteSymbolFile(out, image, imported, withFound); });
    // If the replace throws, this line is never reached and the names stay marked as unsaved.
    image.UserNames.MarkSaved();
}

} // namespace kelpo
