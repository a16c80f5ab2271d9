#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/runtime/FileIO.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

template <typename F> std::string ErrorText(F&& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(FileIO, RuntimeTexts) {
    EXPECT_EQ(InOutErrorText(IoFileNotFound), "File not found");
    EXPECT_EQ(InOutErrorText(IoAccessDenied), "File access denied");
    EXPECT_EQ(InOutErrorText(IoDiskFull), "Disk full");
    EXPECT_EQ(InOutErrorText(IoInvalidFilename), "Invalid filename");
    EXPECT_EQ(InOutErrorText(IoTooManyOpenFiles), "Too many open files");
    EXPECT_EQ(InOutErrorText(123), "I/O error 123");
}

TEST(FileIO, SystemErrorsNeverPassForAnotherTextsCode) {
    struct TRow {
        int Errno;
        TFileAction Action;
        const char* Text;
    };
    // errno 5 (EIO) used to come out as code 5, "File access denied"; ESRCH (3) and EINTR (4)
    // as "Invalid filename" and "Too many open files".
    static constexpr TRow Rows[] = {
        {EIO, TFileAction::ReadingOpen, "I/O error 30"},
        {EIO, TFileAction::Writing, "I/O error 29"},
        {ESRCH, TFileAction::Writing, "I/O error 31"},
        {EINTR, TFileAction::ReadingOpen, "I/O error 31"},
        {EXDEV, TFileAction::Writing, "I/O error 18"},
        {EACCES, TFileAction::CreatingOpen, "File access denied"},
    };
    for (const TRow& row : Rows)
        EXPECT_EQ(ErrorText([&] { RaiseInOutError(row.Errno, row.Action); }), row.Text)
            << row.Errno;
}

TEST(FileIO, MeasureFileTakesRegularFilesOnly) {
    TTempDir dir;
    EXPECT_EQ(MeasureFile(dir.Write("five", std::string("12345"))), 5u);
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO must neither hang the open nor pass for an empty file.
    EXPECT_EQ(ErrorText([&] { MeasureFile(fifo); }), "File access denied");
    EXPECT_EQ(ErrorText([&] { MeasureFile(dir.Path().string()); }), "File access denied");
    EXPECT_EQ(ErrorText([&] { MeasureFile("/dev/null"); }), "File access denied");
    EXPECT_EQ(ErrorText([&] { MeasureFile((dir.Path() / "none").string()); }), "File not found");
    const std::string file = dir.Write("plain", std::string("x"));
    EXPECT_EQ(ErrorText([&] { MeasureFile(file + "/below"); }), "Invalid filename");

    TReadOnlyFile reader;
    EXPECT_FALSE(reader.Open(fifo));
    EXPECT_FALSE(reader.Open(dir.Path().string()));
    ASSERT_TRUE(reader.Open(file));
    char buffer[4] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 1u);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(FileIO, WriterCreatesOverwritesAndEndsLinesWithCrLf) {
    TTempDir dir;
    const std::string path = dir.Write("out.txt", std::string("old contents that are longer"));
    TTextFileWriter writer;
    writer.Rewrite(path);
    writer.WriteLine("one");
    writer.Write('t');
    writer.Write("wo");
    writer.WriteLine("");
    writer.Close();
    EXPECT_EQ(testing::ReadFile(path), "one\r\ntwo\r\n");

    // More than one buffer's worth arrives whole and in order.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += std::to_string(i) + ",";
    writer.Rewrite(path);
    writer.Write(big);
    writer.Close();
    EXPECT_EQ(testing::ReadFile(path), big);
}

// Lines built in place: room that is not free sends what is buffered first, and only what
// Advance takes is written, in order with what Write adds.
TEST(FileIO, WriterTakesTextBuiltInItsBuffer) {
    TTempDir dir;
    const std::string path = dir.Write("out.txt", std::string());
    TTextFileWriter writer;
    writer.Rewrite(path);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = std::to_string(i) + std::string(i % 97, 'x');
        char* at = writer.Reserve(TTextFileWriter::ReserveLimit);
        std::memcpy(at, line.data(), line.size());
        std::memset(at + line.size(), '#', 8); // room written but not taken
        writer.Advance(line.size());
        writer.Write("\r\n");
        expected += line + "\r\n";
    }
    writer.Close();
    EXPECT_EQ(testing::ReadFile(path), expected);
}

TEST(FileIO, WriterRaisesWhatTheSystemRefuses) {
    TTempDir dir;
    const std::string file = dir.Write("plain", std::string("x"));
    TTextFileWriter writer;
    EXPECT_EQ(ErrorText([&] { writer.Rewrite((dir.Path() / "no" / "out.txt").string()); }),
              "Invalid filename");
    EXPECT_EQ(ErrorText([&] { writer.Rewrite(file + "/out.txt"); }), "Invalid filename");
    EXPECT_EQ(ErrorText([&] { writer.Rewrite(dir.Path().string()); }), "File access denied");

    // A full disk shows when the buffer goes out, at the latest on Close.
    EXPECT_EQ(ErrorText([&] {
                  writer.Rewrite("/dev/full");
                  writer.WriteLine("a line");
                  writer.Close();
              }),
              "Disk full");
}

TEST(FileIO, NoHandleIsLeftOpenAfterFailures) {
    TTempDir dir;
    const int before = ::open("/dev/null", O_RDONLY);
    ::close(before);
    for (int i = 0; i < 3; ++i) {
        TTextFileWriter writer;
        try {
            writer.Rewrite("/dev/full");
            writer.Write(std::string(200000, 'x'));
            writer.Close();
        } catch (const EInOutError&) {
        }
    }
    try {
        MeasureFile(dir.Path().string());
    } catch (const EInOutError&) {
    }
    // The lowest free descriptor is the same as before: nothing stayed open.
    const int after = ::open("/dev/null", O_RDONLY);
    ::close(after);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace kelpo
