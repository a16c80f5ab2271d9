#pragma once
// One look at a running target's memory, for the command-line lister: connect, stop the
// target if it runs, read the range once, and detach ("D"), which lets the target go on as
// it did before Kelpo came. On the caller's thread, each wait bounded by the time-outs.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/live/GdbClient.h"

namespace kelpo {

struct TLiveSnapshot {
    std::vector<std::uint8_t> Bytes; // size bytes from first on
    std::string Problem;             // empty when Bytes are the range
};

TLiveSnapshot ReadLiveOnce(const TGdbEndpoint& endpoint, std::uint32_t first, std::uint32_t size,
                           TGdbTimeouts timeouts = {});

} // namespace kelpo
