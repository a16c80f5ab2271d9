#pragma once
// The data area of an image kind: bytes and their modified flags by position, sized once
// per kind. A position outside the area reads 0, takes no write and is never modified.
// The memory is the system's zeroed pages, so positions never touched cost nothing, and
// a large load fills large pages.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelpo {

class TDataArea {
public:
    // Throws std::bad_alloc when the system has no pages to give.
    explicit TDataArea(std::uint32_t size);
    ~TDataArea();
    TDataArea(const TDataArea&) = delete;
    TDataArea& operator=(const TDataArea&) = delete;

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
    // The bytes by position, for reads that test the position themselves.
    const std::uint8_t* Bytes() const { return Data; }

    // Zeroes count bytes from position on, as far as the area reaches; flags unchanged.
    void Clear(std::uint32_t position, std::size_t count) {
        if (!Holds(position) || count == 0) return;
        const std::size_t room = Size - position;
        std::memset(Data + position, 0, count < room ? count : room);
    }

    // Copies count bytes in from position on, as far as the area reaches; flags unchanged.
    void Fill(std::uint32_t position, const std::uint8_t* bytes, std::size_t count);

private:
    std::uint32_t Size;
    std::uint8_t* Base = nullptr; // the one mapping holding both arrays
    std::size_t Mapped = 0;
    std::size_t DataBlocks = 0; // the whole 2 MiB blocks the bytes lie in, from Base on
    std::uint8_t* Data = nullptr;
    std::uint8_t* Modified = nullptr;
};

} // namespace kelpo
