#include "formats/live/ReadOnce.h"

namespace kelpo {

TLiveSnapshot ReadLiveOnce(const TGdbEndpoint& endpoint, std::uint32_t first, std::uint32_t size,
                           TGdbTimeouts timeouts) {
    TLiveSnapshot snapshot;
    TGdbClient client(timeouts);
    if (std::string problem = client.Connect(endpoint); !problem.empty()) {
        snapshot.Problem = problem;
        return snapshot;
    }
    // Connect has stopped a target that ran; the read happens while it stands.
    std::vector<std::uint8_t> bytes(size);
    std::string problem = client.ReadMemory(first, bytes);
    // Let go whatever the read gave, so that the target is not left stopped.
    const std::string detached = client.Detach();
    if (problem.empty()) problem = detached;
    if (problem.empty())
        snapshot.Bytes = std::move(bytes);
    else
        snapshot.Problem = problem;
    return snapshot;
}

} // namespace kelpo
