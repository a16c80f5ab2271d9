#pragma once
// The program structure of a window's image, found on a worker thread: after a load, a
// Read Again, an edit or an import of names with sizes, the next Request starts it again.
// The window stays usable meanwhile and hears Finished once the result is in; a result for
// bytes that have changed since is dropped.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/structure/Structure.h"
#include "image/kinds/Access.h"

namespace kelpo {

class TStructureJob : public QObject {
    Q_OBJECT
public:
    explicit TStructureJob(QObject* parent = nullptr) : QObject(parent) {}
    // Stops a run and waits for its thread.
    ~TStructureJob() override;

    // The structure of the image as of the last finished run, or nullptr before the first.
    // It may be of bytes older than the image's until the run they started ends.
    const TProgramStructure* Current() const { return Result.get(); }
    // The last finished run's structure when it is of the image as it is now, or nothing;
    // held, so that a run finishing meanwhile cannot free it under its user.
    std::shared_ptr<const TProgramStructure> CurrentFor(const TAccess& image) const {
        return Result && ResultKey == KeyOf(image) ? Result : nullptr;
    }

    // Starts a run unless one for the image as it is now is done or under way.
    void Request(const std::shared_ptr<TAccess>& image);
    // Stops a run and forgets the result (the option went off, another image came).
    void Drop();

signals:
    // A run ended: Current is its result, and the image's found names are its names.
    void Finished();

private:
    struct TKey {
        const TAccess* Image = nullptr;
        std::uint64_t Revision = 0;
        std::int32_t Symbols = 0;
        bool operator==(const TKey&) const = default;
    };
    static TKey KeyOf(const TAccess& image) {
        return {&image, image.EditRevision(), image.Symbols.Count()};
    }
    void Stop();

    std::thread Worker;
    std::shared_ptr<std::atomic<bool>> Cancel;
    // What the run under way, or the last one, was started for.
    TKey Started;
    std::uint64_t Generation = 0;
    std::shared_ptr<const TProgramStructure> Result;
    TKey ResultKey; // what Result was found for
    std::weak_ptr<TAccess> Of;
};

} // namespace kelpo
