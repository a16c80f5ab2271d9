/*
 * Places the image's edits and builds the edited file from them, or carries the placement problem
 * out with empty contents; SaveImageAs writes that result to the target.
 */
#include "edits/SaveAs.h"

#include "edits/PlacedEdits.h"

namespace kelpo {

TFileContents BuildSavedFile(const TAccess& image) {
    TPlacedEdits placed = PlaceEdits(image);
    if (!placed.Problem.empty()) return {{}, std::move(placed.Problem)};
    return {EditedFile(image, placed.Edits), {}};
}

TWriteResult SaveImageAs(const TAccess& image, const std::string& target) {
    return WriteContents(target, BuildSavedFile(image));
}

} // namespace kelpo
