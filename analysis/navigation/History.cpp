/*
 * Keeps two stacks of addresses for back and forward navigation. Jump pushes onto Behind and
 * clears Ahead. Back and Forward each move one place between the stacks, and push the current
 * place onto the other stack.
 */
#include "analysis/navigation/History.h"

namespace kelpo {

void THistory::Jump(std::uint32_t from, std::uint32_t to) {
    if (from == to) return;
    Ahead.clear();
    if (Behind.empty() || Behind.back() != from) Behind.push_back(from);
    // Ahead was just cleared, so trimming Behind alone keeps the total within MaxPlaces.
    while (Behind.size() > MaxPlaces)
        Behind.pop_front();
}

std::optional<std::uint32_t> THistory::Back(std::uint32_t current) {
    if (Behind.empty()) return std::nullopt;
    const std::uint32_t place = Behind.back();
    Behind.pop_back();
    // One place out, one in: the count kept never grows here.
    Ahead.push_back(current);
    return place;
}

std::optional<std::uint32_t> THistory::Forward(std::uint32_t current) {
    if (Ahead.empty()) return std::nullopt;
    const std::uint32_t place = Ahead.back();
    Ahead.pop_back();
    Behind.push_back(current);
    return place;
}

} // namespace kelpo
