#include "windows/disview/StructureJob.h"

#include <QMetaObject>

#include "analysis/structure/FoundNameList.h"

namespace kelpo {

TStructureJob::~TStructureJob() {
    Stop();
}

void TStructureJob::Stop() {
    if (Cancel) *Cancel = true;
    if (Worker.joinable()) Worker.join();
}

void TStructureJob::Drop() {
    Stop();
    ++Generation;
    Started = {};
    Result.reset();
    ResultKey = {};
}

void TStructureJob::Request(const std::shared_ptr<TAccess>& image) {
    if (!image) return Drop();
    const TKey key = KeyOf(*image);
    if (key == Started) return;
    Stop();
    Started = key;
    Of = image;
    const std::uint64_t generation = ++Generation;
    Cancel = std::make_shared<std::atomic<bool>>(false);
    // The words are copied here, on the thread that owns the image; the copy alone goes to
    // the worker.
    auto input = std::make_shared<TStructureInput>(StructureInput(*image));
    Worker = std::thread([this, input, cancel = Cancel, generation, key] {
        auto structure =
            std::make_shared<TProgramStructure>(AnalyseStructure(*input, cancel.get()));
        if (structure->Cancelled()) return;
        auto names = std::make_shared<std::vector<TFoundNameRec>>(FoundNameRecords(*structure));
        // Delivered on the window's thread; dropped with this object if it goes first (its
        // destructor waits for this thread, so no call can come after).
        QMetaObject::invokeMethod(
            this,
            [this, structure, names, generation, key] {
                if (generation != Generation) return;
                Result = structure;
                ResultKey = key;
                if (const std::shared_ptr<TAccess> owner = Of.lock())
                    owner->FoundNames.Replace(std::move(*names));
                emit Finished();
            },
            Qt::QueuedConnection);
    });
}

} // namespace kelpo
