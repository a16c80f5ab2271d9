/*
 * Builds a PS-X EXE in memory (a 2048-byte header with the magic, RandomExeLoad in the words at
 * 0x10 and 0x18 and the text size at 0x1C, then the text as words from a Mersenne Twister seeded
 * with seed), writes it to a temporary file, loads it through TAcFilePSE and deletes the file.
 */
#include "RandomExe.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "image/kinds/AcFilePSE.h"

namespace kelpo {

std::shared_ptr<TAccess> RandomExe(std::uint32_t seed) {
    // The process id in the name keeps benchmark programs run at the same time from writing one
    // file.
    const std::filesystem::path name = std::filesystem::temp_directory_path() /
                                       ("kelpo-bench-" + std::to_string(::getpid()) + ".exe");
    std::vector<std::uint8_t> bytes(2048 + RandomExeTextSize, 0);
    // Stores value low byte first: 0x80010000 becomes the bytes 00 00 01 80.
    auto put = [&bytes](std::size_t offset, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[offset + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(value >> (8 * k));
    };
    std::memcpy(bytes.data(), "PS-X EXE", 8);
    put(0x10, RandomExeLoad);
    put(0x18, RandomExeLoad);
    put(0x1C, RandomExeTextSize);
    std::mt19937 random(seed);
    for (std::size_t offset = 2048; offset < bytes.size(); offset += 4)
        put(offset, static_cast<std::uint32_t>(random()));
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto image = std::make_shared<TAcFilePSE>();
    image->LoadFromFile(name.string());
    std::filesystem::remove(name);
    return image;
}

} // namespace kelpo
