#include "windows/keep/UnsavedNames.h"

#include "base/runtime/FileIO.h"
#include "gui/Controls.h"
#include "gui/ErrorReport.h"
#include "image/kinds/Access.h"
#include "windows/dialogs/SymbolFileDialogs.h"

namespace kelpo {

bool TUnsavedNames::IsUnsaved(const TAccess& image) const {
    return image.UserNames.Dirty();
}

QString TUnsavedNames::Question(const std::string& loadedFile) const {
    const QString name = BareFileName(loadedFile);
    return (name.isEmpty() ? QStringLiteral("The image") : name) +
           QStringLiteral(" has names or comments of yours that are not saved.");
}

QString TUnsavedNames::SaveCaption() const {
    return QStringLiteral("Save Symbols...");
}

bool TUnsavedNames::Save(QWidget* parent, TAccess& image, const std::string& loadedFile) const {
    // A write that fails is reported as every failed write is, and keeps the image: the
    // names are still only in memory.
    try {
        if (!SaveSymbolsOf(parent, image, loadedFile)) return false;
    } catch (const EInOutError& error) {
        ShowErrorReport(error.what());
        return false;
    }
    return !image.UserNames.Dirty();
}

} // namespace kelpo
