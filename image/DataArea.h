#pragma once
// The data area of an image kind: bytes and their modified flags by position, sized once
// per kind. A position outside the area reads 0, takes no write and is never modified.
// The memory comes zeroed from the system, so positions never touched cost nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace kelpo {

class TDataArea {
public:
    explicit TDataArea(std::uint32_t size)
        : Data(Allocate(size)), Modified(Allocate(size)), Size(size) {}

    bool Holds(std::uint32_t position) const { return position < Size; }
    std::uint8_t Read(std::uint32_t position) const { return Holds(position) ? Data[position] : 0; }
    void Write(std::uint32_t position, std::uint8_t value) { Put(position, value, true); }
    // Stores the byte with exactly this flag: how undo, redo and restore put bytes back.
    void Put(std::uint32_t position, std::uint8_t value, bool modified) {
        if (!Holds(position)) return;
        Data[position] = value;
        Modified[position] = modified ? 1 : 0;
    }
    bool IsModified(std::uint32_t position) const { return Holds(position) && Modified[position]; }

    // Copies count bytes in from position on, as far as the area reaches; flags unchanged.
    void Fill(std::uint32_t position, const std::uint8_t* bytes, std::size_t count) {
        if (!Holds(position) || count == 0) return;
        const std::size_t room = Size - position;
        std::memcpy(Data.get() + position, bytes, count < room ? count : room);
    }

private:
    struct TFree {
        void operator()(std::uint8_t* memory) const { std::free(memory); }
    };
    using TBuffer = std::unique_ptr<std::uint8_t[], TFree>;

    static TBuffer Allocate(std::uint32_t size) {
        auto* memory = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
        if (!memory) throw std::bad_alloc();
        return TBuffer(memory);
    }

    TBuffer Data;
    TBuffer Modified;
    std::uint32_t Size;
};

} // namespace kelpo
