#pragma once
// Counts every allocation of the test program. Link CountingNew.cpp into a test executable
// of its own: it replaces the global operator new for the whole program.

namespace kelpo::testing {

// Allocations made through operator new since the program started.
long AllocationCount();

} // namespace kelpo::testing
