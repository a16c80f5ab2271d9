#pragma once
// What File -> Connect to Emulator... asks for, read from its fields: the stub's host and
// port, and the memory range to show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/live/AcLive.h"
#include "formats/live/GdbSession.h"

namespace kelpo::live {

// The ports the PlayStation emulators' stubs listen on, offered first.
inline constexpr std::uint16_t OfferedPorts[] = {2345, 3333};

struct TConnectChoice {
    TGdbEndpoint Endpoint;
    std::uint32_t First = LiveDefaultAddress;
    std::uint32_t Size = LiveDefaultSize;
};

// The fields as typed: the host (spaces around it dropped), the port in decimal, the start
// and the size in hexadecimal with or without "0x"; the size may be followed by words in
// brackets ("200000 (2 MiB)"). None, with the problem naming the field, for anything else.
std::optional<TConnectChoice> ReadConnectFields(std::string_view host, std::string_view port,
                                                std::string_view start, std::string_view size,
                                                std::string& problem);

} // namespace kelpo::live
