#pragma once
// The command lines' way to name a running target: "--gdb HOST:PORT" for the stub to
// connect to and "--range START,SIZE" for the memory to show, both programs alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/live/AcLive.h"
#include "formats/live/GdbSession.h"

namespace kelpo {

struct TLiveTarget {
    TGdbEndpoint Endpoint;
    std::uint32_t First = LiveDefaultAddress;
    std::uint32_t Size = LiveDefaultSize;
};

// "HOST:PORT" (the port a decimal number from 1 to 65535; a host holding colons, as an IPv6
// address, in brackets: "[::1]:2345"); none with the problem for anything else.
std::optional<TGdbEndpoint> ReadGdbEndpoint(std::string_view text, std::string& problem);

// "START,SIZE", both hexadecimal with or without "0x", SIZE from 1 to 8 MiB; false with the
// problem for anything else.
bool ReadLiveRange(std::string_view text, std::uint32_t& first, std::uint32_t& size,
                   std::string& problem);

} // namespace kelpo
