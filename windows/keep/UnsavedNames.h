#pragma once
// The user's own names and comments as unsaved work: those changed since they were last
// saved to or loaded from a symbol file, kept by "Save Symbols...".

#include "windows/keep/UnsavedWork.h"

namespace kelpo {

class TUnsavedNames : public TUnsavedWork {
public:
    bool IsUnsaved(const TAccess& image) const override;
    QString Question(const std::string& loadedFile) const override;
    QString SaveCaption() const override;
    bool Save(QWidget* parent, TAccess& image, const std::string& loadedFile) const override;
};

} // namespace kelpo
