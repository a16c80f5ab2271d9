#pragma once
// Who hears that an image's bytes changed: an edit, its undo or redo, or a Read Again in
// one window over an image is shown by every other window over it at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelpo {

class TChangeNotice {
public:
    using TListener = std::function<void()>;

    // The key to remove the listener by.
    std::uint64_t Add(TListener listener);
    void Remove(std::uint64_t key);
    // Tells every listener, in the order added; one removed meanwhile is not told after.
    void Tell() const;
    std::size_t Count() const { return Entries.size(); }

private:
    struct TEntry {
        std::uint64_t Key;
        TListener Listener;
    };
    std::vector<TEntry> Entries;
    std::uint64_t NextKey = 1;
};

// A listener for as long as the object lives: a window keeps one over its image. It does
// not keep the image alive; one gone first has nobody left to tell.
template <typename TImage> class TChangeListening {
public:
    TChangeListening() = default;
    TChangeListening(const std::shared_ptr<TImage>& image, TChangeNotice::TListener listener)
        : Image(image), Key(image ? image->BytesChanged.Add(std::move(listener)) : 0) {}
    ~TChangeListening() { Stop(); }
    TChangeListening(const TChangeListening&) = delete;
    TChangeListening& operator=(const TChangeListening&) = delete;
    TChangeListening& operator=(TChangeListening&& other) noexcept {
        if (this != &other) {
            Stop();
            Image = std::move(other.Image);
            Key = other.Key;
            other.Image.reset();
        }
        return *this;
    }

private:
    void Stop() {
        if (const std::shared_ptr<TImage> image = Image.lock()) image->BytesChanged.Remove(Key);
        Image.reset();
    }

    std::weak_ptr<TImage> Image;
    std::uint64_t Key = 0;
};

} // namespace kelpo
