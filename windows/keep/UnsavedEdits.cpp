/*
 * Edited bytes as one kind of unsaved work for the guard: never asked about for a running target,
 * named by the loaded file's bare name, and kept through the Save As dialog.
 */
#include "windows/keep/UnsavedEdits.h"

#include "gui/Controls.h"
#include "formats/live/AcLive.h"
#include "image/kinds/EditedBytes.h"
#include "windows/keep/ImageFiles.h"

namespace kelpo {

bool TUnsavedEdits::IsUnsaved(const TAccess& image) const {
    // A running target's edits are in the target already: nothing is lost by letting go.
    if (dynamic_cast<const TAcLive*>(&image)) return false;
    return HasUnsavedEdits(image);
}

QString TUnsavedEdits::Question(const std::string& loadedFile) const {
    const QString name = BareFileName(loadedFile);
    // Where the loaded file gives no bare name, the question says "The image" instead.
    return (name.isEmpty() ? QStringLiteral("The image") : name) +
           QStringLiteral(" has edited bytes that are not saved.");
}

QString TUnsavedEdits::SaveCaption() const {
    return QStringLiteral("Save As...");
}

bool TUnsavedEdits::Save(QWidget* parent, TAccess& image, const std::string& loadedFile) const {
    return SaveImageAsChosenFile(parent, image, loadedFile);
}

} // namespace kelpo
