/*
 * The guard holds its kinds of unsaved work in the order added and, when asked whether an image
 * may be dropped, puts one Save, Discard or Cancel question for each kind the image holds unsaved.
 */
#include "windows/keep/UnsavedWork.h"

#include "gui/Questions.h"
#include "windows/keep/UnsavedEdits.h"
#include "windows/keep/UnsavedNames.h"

namespace kelpo {

TUnsavedWorkGuard::TUnsavedWorkGuard() {
    Add(std::make_unique<TUnsavedEdits>());
    Add(std::make_unique<TUnsavedNames>());
}

TUnsavedWorkGuard::~TUnsavedWorkGuard() = default;

void TUnsavedWorkGuard::Add(std::unique_ptr<TUnsavedWork> kind) {
    Kinds.push_back(std::move(kind));
}

bool TUnsavedWorkGuard::MayDrop(QWidget* parent, TAccess& image,
                                const std::string& loadedFile) const {
    for (const auto& kind : Kinds) {
        if (!kind->IsUnsaved(image)) continue;
        switch (AskSaveDiscardCancel(parent, kind->Question(loadedFile), kind->SaveCaption())) {
        case TSaveAnswer::Save:
            // A Save that is not kept stops the drop at once, so later kinds are not asked about.
            if (!kind->Save(parent, image, loadedFile)) return false;
            break;
        case TSaveAnswer::Discard:
            break;
        case TSaveAnswer::Cancel:
            return false;
        }
    }
    return true;
}

} // namespace kelpo
