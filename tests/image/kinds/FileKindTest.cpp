// What a file looks like: its first bytes decide before its size does.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "image/kinds/FileKind.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

// Turns a text into the byte vector KindOfFile takes, one byte per character; an empty text gives
// no bytes, which the last case of the table relies on.
std::vector<std::uint8_t> Starting(std::string_view start) {
    return {start.begin(), start.end()};
}

// Magic is compared in full and by exact case: seven bytes of it, "pS-X EXE" or "\x7Felf" all give
// Raw. A match wins over size, so a PS-X EXE or ELF of 2,097,152 bytes keeps its kind. Only
// without magic do the exact sizes 2,097,152 and 8,388,608 give RamDump. One byte off either way,
// or 4,194,304, gives Raw.
TEST(FileKind, MagicFirstThenTheExactSizesOfRamDumps) {
    const struct {
        std::string Start;
        std::uint64_t Size;
        TFileKind Kind;
    } cases[] = {
        {"PS-X EXE", 4096, TFileKind::PsxExe},
        {"PS-X EXE", 2'097'152, TFileKind::PsxExe}, // a dump-sized PS-X EXE stays one
        {std::string("\x7F"
                     "ELF\x01\x01\x01\x00",
                     8),
         2'097'152, TFileKind::Elf},
        {"\x7F"
         "ELF",
         4, TFileKind::Elf},
        {"PS-X EX", 7, TFileKind::Raw}, // too short for the magic
        {"pS-X EXE", 4096, TFileKind::Raw},
        {"\x7F"
         "elf",
         4096, TFileKind::Raw},
        {"anything", 2'097'152, TFileKind::RamDump},
        {"anything", 8'388'608, TFileKind::RamDump},
        {"anything", 2'097'151, TFileKind::Raw},
        {"anything", 8'388'609, TFileKind::Raw},
        {"anything", 4'194'304, TFileKind::Raw},
        {"", 0, TFileKind::Raw},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfFile(Starting(c.Start), c.Size), c.Kind) << c.Start << " " << c.Size;
}

// DetectFileKind classes files on disk as the table above does. A fifo, a folder and a missing
// path each come back as Raw rather than as a thrown error.
TEST(FileKind, FilesOnDiskAndThingsThatAreNotFiles) {
    testing::TTempDir dir;
    std::vector<std::uint8_t> dump(2'097'152, 0);
    std::vector<std::uint8_t> exe = Starting("PS-X EXE");
    // Resizing pads with zeros, so the file has both the magic and a dump size, and the magic must
    // win.
    exe.resize(2'097'152);
    const std::string fifo = (dir.Path() / "fifo").string();
    // mkfifo returns 0 on success; the ASSERT ends the test if no fifo could be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string Path;
        TFileKind Kind;
    } cases[] = {
        {dir.Write("ram.bin", dump), TFileKind::RamDump},
        {dir.Write("game.exe", exe), TFileKind::PsxExe},
        {dir.Write("tiny.bin", Starting("PS")), TFileKind::Raw},
        {dir.Write("empty.bin", Starting("")), TFileKind::Raw},
        // Whatever cannot be read here is left to its load to refuse.
        {fifo, TFileKind::Raw},
        {dir.Path().string(), TFileKind::Raw},
        {(dir.Path() / "missing").string(), TFileKind::Raw},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectFileKind(c.Path), c.Kind) << c.Path;
}

} // namespace
} // namespace kelpo
