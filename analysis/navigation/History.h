#pragma once
// Where a window has been: the places it jumped from, to go back to, and the places gone
// back from, to go forward to again. A place is an address; in a disassembly window its
// value modulo 4 is the alignment offset, so it comes back with it.
//
// Only jumps are recorded (a followed link, an address entered, a symbol chosen, a search
// hit, a reference followed); steps by keys, wheel and scroll bar are not. Going back or
// forward always records the place the window is at when asked, so a place the user has
// scrolled to since the last jump is not lost: Forward returns to it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace kelpo {

class THistory {
public:
    // The most places kept, back and forward together; past it the oldest go first.
    static constexpr std::size_t MaxPlaces = 256;

    // The window jumps from one place to another: from is kept to come back to, and the
    // places gone back over can no longer be gone forward to. A jump that stays where it is
    // records nothing, and from is kept once where it is the last place kept already.
    void Jump(std::uint32_t from, std::uint32_t to);
    // The place to go back or forward to from current, which is kept for the way back; none
    // when there is none, and then nothing changes.
    std::optional<std::uint32_t> Back(std::uint32_t current);
    std::optional<std::uint32_t> Forward(std::uint32_t current);

    bool CanGoBack() const { return !Behind.empty(); }
    bool CanGoForward() const { return !Ahead.empty(); }
    std::size_t Count() const { return Behind.size() + Ahead.size(); }

private:
    // The nearest place last in both.
    std::deque<std::uint32_t> Behind;
    std::deque<std::uint32_t> Ahead;
};

} // namespace kelpo
