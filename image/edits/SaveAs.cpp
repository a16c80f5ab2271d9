/*
 * Builds the Save As bytes from the placed edits and writes them, telling the image its edits are
 * saved only after the write has succeeded.
 */
#include "image/edits/SaveAs.h"

#include "image/edits/PlacedEdits.h"

namespace kelpo {

TFileContents BuildSavedFile(const TAccess& image) {
    TPlacedEdits placed = PlaceEdits(image);
    if (!placed.Problem.empty()) return {{}, std::move(placed.Problem)};
    return {EditedFile(image, placed.Edits), {}};
}

TWriteResult SaveImageAs(TAccess& image, const std::string& target) {
    TWriteResult result = WriteContents(target, BuildSavedFile(image));
    if (result.Written()) image.NoteEditsSaved();
    return result;
}

} // namespace kelpo
