#pragma once
// The byte access every kind that keeps its bytes in a data area shares: a byte's position
// is its address less the address of position 0, and only the positions the kind holds
// count. Outside the range a byte reads 0 and takes no write; the modified flag is asked
// without the range test.

#include <cstdint>

#include "image/kinds/Access.h"
#include "image/kinds/DataArea.h"

namespace kelpo {

class TAreaImage : public TAccess {
public:
    std::uint8_t ReadByte(std::uint32_t address) const final {
        return OutOfRange(address) ? 0 : Area.Read(Position(address));
    }
    void WriteByte(std::uint32_t address, std::uint8_t value) final {
        if (!OutOfRange(address)) Area.Write(Position(address), value);
    }
    bool IsModified(std::uint32_t address) const final {
        return Area.IsModified(Position(address));
    }
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) final {
        if (!OutOfRange(address)) Area.Put(Position(address), value, modified);
    }
    TAddressSpan HeldAddresses() const final { return {AreaAddress, HeldCount}; }
    const std::uint8_t* HeldBytes() const final { return Area.Bytes(); }

protected:
    // An area of this many positions, all of them held until the kind says otherwise.
    explicit TAreaImage(std::uint32_t areaSize)
        : Area(areaSize), AreaSize(areaSize), HeldCount(areaSize) {}

    // Wraps modulo 2^32; a position the kind does not hold lies past the area.
    std::uint32_t Position(std::uint32_t address) const {
        const std::uint32_t position = address - AreaAddress;
        return position < HeldCount ? position : AreaSize;
    }

    TDataArea Area;
    const std::uint32_t AreaSize;
    // The address of position 0, and how many positions from there the kind holds.
    std::uint32_t AreaAddress = 0;
    std::uint32_t HeldCount;
};

} // namespace kelpo
