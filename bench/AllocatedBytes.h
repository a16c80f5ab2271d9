#pragma once
// Counts the bytes the program asks operator new for. Link AllocatedBytes.cpp into a
// benchmark of its own: it replaces the global operator new for the whole program.

#include <cstddef>

namespace kelpo::bench {

// Bytes asked for through operator new since the program started.
std::size_t AllocatedBytes();

} // namespace kelpo::bench
