#include "base/runtime/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/runtime/FileIO.h"

namespace kelpo {

namespace {

TReplaceFault ReplaceFault = nullptr;

// The errno value a step fails with when a test asks for it, otherwise 0.
int InjectedFault(const char* step) {
    return ReplaceFault ? ReplaceFault(step) : 0;
}

// The file a name leads to: a symbolic link is followed so that the link survives.
std::string FolderOf(const std::string& path);

// The file a name leads to. A link whose file does not exist yet leads to where it points,
// as a write through it would create the file there; a chain of links is followed as far
// as the system follows one.
std::string FollowLink(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0) return path;
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new, empty file beside path, created exclusively so that nothing else is written over.
// Its name stays short enough for any folder, whatever the target's name.
int CreateBeside(const std::string& path, std::string& created) {
    static unsigned counter = 0;
    const std::string stem = FolderOf(path) + "/." + NameOf(path).substr(0, 160) + ".kelpo-" +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + std::to_string(counter++);
        if (const int fault = InjectedFault("create")) {
            errno = fault;
            return -1;
        }
        int handle;
        do {
            handle = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (handle < 0 && errno == EINTR);
        if (handle >= 0 || errno != EEXIST) return handle;
    }
    errno = EEXIST;
    return -1;
}

// 0 when every byte went out, otherwise the errno value of the failure.
int WriteAll(int handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const int fault = InjectedFault("write")) return fault;
        const ssize_t put = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// 0 when the call succeeded, otherwise its errno value; an injected fault stands in for
// the call.
template <typename TCall> int Checked(const char* step, TCall&& call) {
    if (const int fault = InjectedFault(step)) return fault;
    return call() == 0 ? 0 : errno;
}

} // namespace

TReplaceFault SetReplaceFault(TReplaceFault fault) {
    const TReplaceFault previous = ReplaceFault;
    ReplaceFault = fault;
    return previous;
}

void ReplaceFile(const std::string& target, const std::function<void(int handle)>& write) {
    const std::string path = FollowLink(target);
    struct stat existing {};
    const bool existed = ::stat(path.c_str(), &existing) == 0;
    if (!existed && errno != ENOENT) RaiseInOutError(errno, TFileAction::CreatingOpen);
    if (existed && !S_ISREG(existing.st_mode))
        throw EInOutError(IoAccessDenied, InOutErrorText(IoAccessDenied));

    std::string created;
    const int handle = CreateBeside(path, created);
    if (handle < 0) RaiseInOutError(errno, TFileAction::CreatingOpen);

    try {
        write(handle);
    } catch (...) {
        ::close(handle);
        ::unlink(created.c_str());
        throw;
    }
    int failure = 0;
    if (existed) {
        // The owner is kept where the system allows it (root replacing another user's file);
        // the mode always.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            const int ignored = ::fchown(handle, existing.st_uid, existing.st_gid);
            static_cast<void>(ignored);
        }
        failure = Checked("mode", [&] { return ::fchmod(handle, existing.st_mode & 07777); });
    }
    if (!failure) failure = Checked("flush", [&] { return ::fsync(handle); });
    const int closed = ::close(handle);
    if (!failure && closed != 0 && errno != EINTR) failure = errno;
    if (!failure)
        failure = Checked("rename", [&] { return ::rename(created.c_str(), path.c_str()); });
    if (failure) {
        ::unlink(created.c_str());
        RaiseInOutError(failure, TFileAction::Writing);
    }
    // The rename itself reaches the disk with the folder; a failure here loses nothing.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void ReplaceFileContents(const std::string& target, std::span<const std::uint8_t> bytes) {
    ReplaceFile(target, [&](int handle) {
        if (const int failure = WriteAll(handle, bytes))
            RaiseInOutError(failure, TFileAction::Writing);
    });
}

void ReplaceTextFile(const std::string& target,
                     const std::function<void(TTextFileWriter& out)>& write) {
    ReplaceFile(target, [&](int handle) {
        TTextFileWriter out;
        out.AttachHandle(handle);
        write(out);
        // Writes what is buffered; the handle stays open for the steps that follow.
        out.Close();
    });
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void SaveWholeText(const std::string& fileName,
                   const std::function<void(TTextFileWriter& out)>& write) {
    // Only something that is a file and not a stream can be replaced by a rename; a
    // folder is left to the replacement, which refuses it.
    struct stat target {};
    const bool stream = ::stat(fileName.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
                        !S_ISDIR(target.st_mode);
    if (!stream) {
        ReplaceTextFile(fileName, write);
        return;
    }
    TTextFileWriter out;
    out.Rewrite(fileName);
    write(out);
    out.Close();
}

void SaveWholeTextOrOutput(const std::string& fileName,
                           const std::function<void(TTextFileWriter& out)>& write) {
    if (!fileName.empty()) return SaveWholeText(fileName, write);
    TTextFileWriter out;
    out.AttachHandle(STDOUT_FILENO);
    write(out);
    out.Close();
}

} // namespace kelpo
