#include "base/runtime/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelpo {

std::string InOutErrorText(int errorCode) {
    switch (errorCode) {
    case IoFileNotFound:
        return "File not found";
    case IoInvalidFilename:
        return "Invalid filename";
    case IoTooManyOpenFiles:
        return "Too many open files";
    case IoAccessDenied:
        return "File access denied";
    case IoDiskFull:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errorCode);
    }
}

int InOutErrorCode(int errnoValue, TFileAction action) {
    switch (errnoValue) {
    case ENOENT:
        // Creating a file fails with ENOENT only when its folder is missing.
        return action == TFileAction::CreatingOpen ? IoInvalidFilename : IoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IoInvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
        return IoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoDiskFull;
    case EIO:
        // The system's own read and write fault codes: errno 5 must not read as code 5,
        // "File access denied".
        return action == TFileAction::Writing ? IoWriteFault : IoReadFault;
    default:
        // Any other value that happens to equal one of the codes with a text of their own
        // would be misreported as that text; it becomes a general failure instead.
        if (InOutErrorText(errnoValue).rfind("I/O error ", 0) != 0) return IoGeneralFailure;
        return errnoValue;
    }
}

void RaiseInOutError(int errnoValue, TFileAction action) {
    const int code = InOutErrorCode(errnoValue, action);
    throw EInOutError(code, InOutErrorText(code));
}

namespace {

// Non-blocking, so that a FIFO given as the file cannot hang the program on open.
int OpenForReading(const std::string& name) {
    int handle;
    do {
        handle = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

bool IsRegularFile(int handle, struct stat& status) {
    return ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::uint64_t MeasureFile(const std::string& name) {
    const int handle = OpenForReading(name);
    if (handle < 0) RaiseInOutError(errno, TFileAction::ReadingOpen);
    struct stat status {};
    const bool regular = IsRegularFile(handle, status);
    const int statErrno = errno;
    ::close(handle);
    if (!regular) {
        if (S_ISREG(status.st_mode) || status.st_mode == 0)
            RaiseInOutError(statErrno, TFileAction::ReadingOpen);
        throw EInOutError(IoAccessDenied, InOutErrorText(IoAccessDenied));
    }
    return static_cast<std::uint64_t>(status.st_size);
}

namespace {
TOpenObserver OpenObserver = nullptr;
} // namespace

TOpenObserver SetOpenObserver(TOpenObserver observer) {
    const TOpenObserver previous = OpenObserver;
    OpenObserver = observer;
    return previous;
}

bool TReadOnlyFile::Open(const std::string& name) {
    Close();
    if (OpenObserver) OpenObserver(name);
    Handle = OpenForReading(name);
    if (Handle < 0) return false;
    struct stat status {};
    if (!IsRegularFile(Handle, status)) {
        Close();
        return false;
    }
    return true;
}

std::size_t TReadOnlyFile::Read(void* buffer, std::size_t count) {
    if (Handle < 0) return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(Handle, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void TReadOnlyFile::Close() {
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
}

TTextFileWriter::~TTextFileWriter() {
    // A writer left open by an error is closed without a second report.
    if (OwnsHandle && Handle >= 0) ::close(Handle);
}

void TTextFileWriter::Rewrite(const std::string& name) {
    if (OwnsHandle && Handle >= 0) ::close(Handle);
    Handle = -1;
    Used = 0;
    int handle;
    do {
        handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) RaiseInOutError(errno, TFileAction::CreatingOpen);
    Handle = handle;
    OwnsHandle = true;
}

void TTextFileWriter::AttachHandle(int handle) {
    if (OwnsHandle && Handle >= 0) ::close(Handle);
    Handle = handle;
    OwnsHandle = false;
    Used = 0;
}

void TTextFileWriter::Write(std::string_view text) {
    // A text of a buffer's size or more goes out from where it lies, after what is
    // buffered: a listing's chunks are not copied once more.
    if (text.size() >= Buffer.size()) {
        Flush();
        Put(text.data(), text.size());
        return;
    }
    while (!text.empty()) {
        if (Used == Buffer.size()) Flush();
        const std::size_t room = Buffer.size() - Used;
        const std::size_t take = text.size() < room ? text.size() : room;
        std::memcpy(Buffer.data() + Used, text.data(), take);
        Used += take;
        text.remove_prefix(take);
    }
}

void TTextFileWriter::Write(char character) {
    if (Used == Buffer.size()) Flush();
    Buffer[Used++] = character;
}

void TTextFileWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TTextFileWriter::Flush() {
    const std::size_t used = Used;
    // What did not go out is dropped with an error.
    Used = 0;
    Put(Buffer.data(), used);
}

void TTextFileWriter::Put(const char* bytes, std::size_t count) {
    if (Handle < 0) throw EInOutError(IoAccessDenied, InOutErrorText(IoAccessDenied));
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(Handle, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // The export stops here.
        if (put <= 0) RaiseInOutError(put < 0 ? errno : ENOSPC, TFileAction::Writing);
        done += static_cast<std::size_t>(put);
    }
}

void TTextFileWriter::Close() {
    Flush();
    if (OwnsHandle && Handle >= 0) {
        const int handle = Handle;
        Handle = -1;
        if (::close(handle) != 0 && errno != EINTR) RaiseInOutError(errno, TFileAction::Writing);
    }
    Handle = -1;
}

} // namespace kelpo
