#include "runtime/ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kelpo {

namespace {

// The permissions a newly created file gets, as the writer's own files get them.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Closes and removes the temporary file unless it has been put in place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::string pattern) : Name(std::move(pattern)) {
        Handle = ::mkstemp(Name.data());
        if (Handle < 0) RaiseInOutError(errno, TFileAction::CreatingOpen);
    }
    ~TTemporaryFile() {
        if (Handle >= 0) ::close(Handle);
        if (!Placed) ::unlink(Name.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int Descriptor() const { return Handle; }
    void Finish() {
        if (::fsync(Handle) != 0) RaiseInOutError(errno, TFileAction::Writing);
        const int handle = Handle;
        Handle = -1;
        if (::close(handle) != 0) RaiseInOutError(errno, TFileAction::Writing);
    }
    void PutAt(const std::string& target) {
        if (::rename(Name.c_str(), target.c_str()) != 0)
            RaiseInOutError(errno, TFileAction::CreatingOpen);
        Placed = true;
    }

private:
    std::string Name;
    int Handle = -1;
    bool Placed = false;
};

} // namespace

void ReplaceTextFile(const std::string& fileName,
                     const std::function<void(TTextFileWriter& out)>& write) {
    std::filesystem::path target(fileName);
    // Through a link the file it points to is replaced, and the link stays.
    std::error_code ignored;
    if (std::filesystem::is_symlink(target, ignored)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, ignored);
        if (!ignored) target = resolved;
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        throw EInOutError(IoAccessDenied, InOutErrorText(IoAccessDenied));

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A hidden name beside the file; mkstemp puts its own letters in place of the Xs.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".kelpo-XXXXXX";
    TTemporaryFile temporary((folder / hidden).string());
    if (::fchmod(temporary.Descriptor(), existed ? (old.st_mode & 07777) : NewFileMode()) != 0)
        RaiseInOutError(errno, TFileAction::Writing);
    TTextFileWriter out;
    out.AttachHandle(temporary.Descriptor());
    write(out);
    out.Close();
    temporary.Finish();
    temporary.PutAt(target.string());
}

} // namespace kelpo
