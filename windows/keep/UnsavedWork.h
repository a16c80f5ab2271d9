#pragma once
// Nothing lost by accident: before the program drops an image (a load replaces it, the last
// window over a replaced image closes, the program quits), the guard asks about every kind of
// unsaved work the image holds, one question each, with Save, Discard and Cancel.
// The edited bytes are one kind of work, the user's names and comments another; each is one
// TUnsavedWork added to the guard.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kelpo {

class TAccess;

class TUnsavedWork {
public:
    virtual ~TUnsavedWork() = default;
    // Whether dropping the image would lose work of this kind.
    virtual bool IsUnsaved(const TAccess& image) const = 0;
    // The question, naming the file the image was loaded from.
    virtual QString Question(const std::string& loadedFile) const = 0;
    // The caption of the button that keeps the work ("Save As...").
    virtual QString SaveCaption() const = 0;
    // Keeps the work; false when it is not kept (the user backed out, or the write failed
    // and said why), which stops the drop as Cancel does.
    virtual bool Save(QWidget* parent, TAccess& image, const std::string& loadedFile) const = 0;
};

class TUnsavedWorkGuard {
public:
    // Knows the edited bytes, then the user's names and comments.
    TUnsavedWorkGuard();
    ~TUnsavedWorkGuard();
    TUnsavedWorkGuard(const TUnsavedWorkGuard&) = delete;
    TUnsavedWorkGuard& operator=(const TUnsavedWorkGuard&) = delete;

    void Add(std::unique_ptr<TUnsavedWork> kind);
    // Asks about each kind of work the image holds unsaved, in the order added: true when the
    // image may be dropped (each was saved or discarded), false at the first Cancel.
    bool MayDrop(QWidget* parent, TAccess& image, const std::string& loadedFile) const;

private:
    std::vector<std::unique_ptr<TUnsavedWork>> Kinds;
};

} // namespace kelpo
