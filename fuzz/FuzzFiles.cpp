/*
 * Keeps one scratch file per fuzzing process, named by its process id, truncated and rewritten in
 * full for each input and unlinked at exit; any failure to write it stops the run through
 * Violated.
 */
#include "fuzz/FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kelpo::fuzz {

const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size) {
    // Built once per process, so every call returns the same path and registers the exit handler
    // only once.
    static const std::string path = [] {
        std::string name = "/tmp/kelpo-fuzz-" + std::to_string(::getpid()) + ".bin";
        std::atexit(
            [] { ::unlink(("/tmp/kelpo-fuzz-" + std::to_string(::getpid()) + ".bin").c_str()); });
        return name;
    }();
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (handle < 0) Violated("cannot write the scratch file");
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so this loops until all are written.
    while (done < size) {
        const ssize_t put = ::write(handle, data + done, size - done);
        if (put <= 0) Violated("cannot write the scratch file");
        done += static_cast<std::size_t>(put);
    }
    ::close(handle);
    return path;
}

void Violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

} // namespace kelpo::fuzz
