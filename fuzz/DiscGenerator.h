#pragma once
// Disc images built from fuzz input: a volume descriptor, up to eight folder sectors whose
// records the input writes one by one (well-formed files and folders that point anywhere,
// loops included, the records "." and "..", garbage, single bytes changed after the fact,
// SYSTEM.CNF), up to fifteen file sectors, and for raw images damaged sectors and a cut.
// The input is read from the front, a byte at a time, so that seeds can be written by hand;
// what it leaves out reads as 0.

#include <cstdint>
#include <vector>

namespace kelpo::fuzz {

struct TGeneratedDisc {
    std::vector<std::uint8_t> Bytes;
    bool Raw = false; // 2,352-byte sectors; else 2,048
};

TGeneratedDisc GenerateDisc(const std::uint8_t* data, std::size_t size);

} // namespace kelpo::fuzz
