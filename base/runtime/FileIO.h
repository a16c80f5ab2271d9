#pragma once
// File access as the program's runtime offers it: failures of the file layer are raised
// as EInOutError carrying the runtime's text ("File not found", "File access denied",
// "Disk full"), except where a caller asks for a plain success flag instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelpo {

// The runtime's I/O error codes that have their own text.
enum : int {
    IoFileNotFound = 2,
    IoInvalidFilename = 3,
    IoTooManyOpenFiles = 4,
    IoAccessDenied = 5,
    // The system's codes for failures of the device itself; they read "I/O error <code>".
    IoWriteFault = 29,
    IoReadFault = 30,
    IoGeneralFailure = 31,
    IoDiskFull = 101,
};

class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const std::string& text)
        : std::runtime_error(text), ErrorCode(errorCode) {}
    int ErrorCode;
};

// The runtime's text for one of its codes; other codes read "I/O error <code>".
std::string InOutErrorText(int errorCode);

// What a failed opening for reading (ReadingOpen) or for creating (CreatingOpen), or a
// failed write, is reported as, from the system's errno value.
enum class TFileAction { ReadingOpen, CreatingOpen, Writing };
int InOutErrorCode(int errnoValue, TFileAction action);
[[noreturn]] void RaiseInOutError(int errnoValue, TFileAction action);

// Opens the file for reading, takes its length and closes it again. Only regular files
// have a length: a directory, a FIFO or a device is refused as "File access denied".
std::uint64_t MeasureFile(const std::string& name);

// Called with the file name just before TReadOnlyFile opens a file. Tests use it to change
// the file between a load's measuring and its reading, as another program might.
using TOpenObserver = void (*)(const std::string& name);
TOpenObserver SetOpenObserver(TOpenObserver observer);

// A file opened read-only for one load. Failure to open is a result, not an exception.
class TReadOnlyFile {
public:
    TReadOnlyFile() = default;
    ~TReadOnlyFile() { Close(); }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // False when the file cannot be opened or is not a regular file.
    bool Open(const std::string& name);
    // Reads up to count bytes; returns how many arrived (fewer at the end of the file or
    // on a read error, which the loads do not distinguish).
    std::size_t Read(void* buffer, std::size_t count);
    void Close();

private:
    int Handle = -1;
};

// A text file written through a buffer. Every failure to create, write or close raises
// EInOutError; what was written before a failure stays in the file.
class TTextFileWriter {
public:
    TTextFileWriter() = default;
    ~TTextFileWriter();
    TTextFileWriter(const TTextFileWriter&) = delete;
    TTextFileWriter& operator=(const TTextFileWriter&) = delete;

    // Creates the file, or empties it when it exists.
    void Rewrite(const std::string& name);
    // Writes to a handle that is already open (standard output); Close does not close it.
    void AttachHandle(int handle);
    void Write(std::string_view text);
    void Write(char character);
    void WriteLine(std::string_view text); // text, then CR LF
    // Room for count bytes (at most ReserveLimit) written in place: what was buffered goes
    // out first when fewer are free. Advance then takes the first of them that were
    // written, so that a line is built straight into the buffer.
    static constexpr std::size_t ReserveLimit = 4096;
    char* Reserve(std::size_t count) {
        if (Buffer.size() - Used < count) Flush();
        return Buffer.data() + Used;
    }
    void Advance(std::size_t count) { Used += count; }
    // Writes what is buffered, then closes the file.
    void Close();

private:
    void Flush();
    // Writes the bytes to the file, raising EInOutError when that fails.
    void Put(const char* bytes, std::size_t count);

    int Handle = -1;
    bool OwnsHandle = false;
    std::size_t Used = 0;
    // Left as the system hands it out: only the part written is ever read, so a short
    // listing touches only the memory it uses.
    std::array<char, 64 * 1024> Buffer;
};

} // namespace kelpo
