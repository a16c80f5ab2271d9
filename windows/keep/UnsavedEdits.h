#pragma once
// The edited bytes as unsaved work: those that differ from the file as loaded and that no
// Save As has written since their last change, kept by Save As.

#include "windows/keep/UnsavedWork.h"

namespace kelpo {

class TUnsavedEdits : public TUnsavedWork {
public:
    bool IsUnsaved(const TAccess& image) const override;
    QString Question(const std::string& loadedFile) const override;
    QString SaveCaption() const override;
    bool Save(QWidget* parent, TAccess& image, const std::string& loadedFile) const override;
};

} // namespace kelpo
