#pragma once
// Running a piece of a test in a forked child, for limits that must not touch the test
// process itself.

#include <cstdint>
#include <functional>

namespace kelpo::testing {

// Runs body in a forked child whose files may grow to at most limit bytes; SIGXFSZ is
// ignored there, so a write past the limit fails with EFBIG as on a full disk. The result
// is the body's result (0 to 255), or -1 when the child did not exit by itself.
int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body);

// True when the tests run as root, where permission bits do not stop writes.
bool RunningAsRoot();

} // namespace kelpo::testing
