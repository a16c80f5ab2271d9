// SYSTEM.CNF's BOOT line in the forms discs write it, and texts that name nothing usable.

#include <gtest/gtest.h>

#include "formats/disc/SystemCnf.h"

namespace kelpo {
namespace {

// Each row gives a SYSTEM.CNF text and what FindBootLine must return. Path is the path with
// device, version and trailing arguments dropped and backslashes turned to slashes. Line is the
// 1-based line of the first BOOT key, or 0 when no line holds one. Problem is filled only when
// that line names nothing usable.
TEST(SystemCnfTest, TheBootLineNamesThePath) {
    const struct {
        std::string Text;
        std::string Path;
        unsigned Line;
        std::string Problem;
    } rows[] = {
        {"BOOT = cdrom:\\SLUS_123.45;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n",
         "SLUS_123.45", 1, ""},
        {"BOOT=cdrom:SLUS_123.45;1", "SLUS_123.45", 1, ""},
        {"TCB = 4\nboot\t=\tCdRom:\\slus_123.45;1\n", "slus_123.45", 2, ""},
        {"\r\n  BOOT  =  cdrom:\\BIN\\MAIN.EXE;1  \r\n", "BIN/MAIN.EXE", 2, ""},
        {"BOOT = cdrom0:\\PSX.EXE;1 argument\n", "PSX.EXE", 1, ""},
        {"BOOT = cdrom:\\\\DATA\\\\NOEXT.;1\n", "DATA/NOEXT", 1, ""},
        {"BOOT = cdrom:MAIN.EXE\n", "MAIN.EXE", 1, ""},
        // The first BOOT line counts; BOOT2 and BOOTX are other keys.
        {"BOOT2 = cdrom0:\\SLPS_000.01;1\nBOOTX = cdrom:A\nBOOT = cdrom:\\B;1\nBOOT = "
         "cdrom:\\C;1\n",
         "B", 3, ""},
        {"TCB = 4\nEVENT = 10\n", "", 0, ""},
        {"", "", 0, ""},
        {std::string("\0BOOT = cdrom:\\A;1\n", 20), "", 0, ""},
        {"BOOT cdrom:\\A;1\n", "", 0, ""},
        {"BOOT = host:\\A;1\n", "", 1, "line 1: BOOT does not name a file on cdrom:"},
        {"BOOT = cdrom\\A;1\n", "", 1, "line 1: BOOT does not name a file on cdrom:"},
        {"BOOT = cdrom:\\\n", "", 1, "line 1: BOOT names no file"},
        {"BOOT = cdrom:\\..\\A;1\n", "", 1,
         "line 1: BOOT names a path whose name \"..\" cannot stand in a path"},
        {"BOOT = cdrom:\\A\x01"
         "B;1\n",
         "", 1, "line 1: BOOT names a path whose name \"A\\x01B;1\" holds the control byte 0x01"},
        {"\xFF\xFE\x00\x01 junk \x80\x90\nBOOT = cdrom:\\OK;1\n", "", 0, ""},
        {"\xFF\xFE junk \x80\x90\nBOOT = cdrom:\\OK;1\n", "OK", 2, ""},
    };
    for (const auto& row : rows) {
        const TBootLine boot = FindBootLine(row.Text);
        EXPECT_EQ(boot.Path, row.Path) << row.Text;
        EXPECT_EQ(boot.Line, row.Line) << row.Text;
        EXPECT_EQ(boot.Problem, row.Problem) << row.Text;
    }
}

TEST(SystemCnfTest, AMegabyteLineDoesNotHideTheBootLine) {
    std::string text(1 << 20, 'x');
    text += "\nBOOT = cdrom:\\LATE.EXE;1\n";
    const TBootLine boot = FindBootLine(text);
    EXPECT_EQ(boot.Path, "LATE.EXE");
    EXPECT_EQ(boot.Line, 2U);
}

} // namespace
} // namespace kelpo
