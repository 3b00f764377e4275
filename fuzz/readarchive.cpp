#include "readarchive.h"

#include "bfhf/archive.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace tv::fuzz {

namespace {

// The one file every input is written to, made on the first input: an anonymous file in memory
// (a deleted one in /tmp where there is none), opened by its /proc/self/fd name. Nothing is
// left behind however the fuzzer ends.
struct InputFile {
    int fd = -1;
    std::string path;
};

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "archive fuzzer: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

const InputFile& inputFile()
{
    static const InputFile file = [] {
        int fd = ::memfd_create("tarvelo-fuzz-archive", MFD_CLOEXEC);
        if (fd < 0) {
            char name[] = "/tmp/tarvelo-fuzz-archive-XXXXXX";
            fd = ::mkstemp(name);
            if (fd >= 0)
                ::unlink(name);
        }
        if (fd < 0)
            die("cannot make the input file");
        return InputFile{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return file;
}

void writeInput(const InputFile& f, const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t w = ::pwrite(f.fd, data + done, size - done, off_t(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            die("cannot write the input file");
        done += std::size_t(w);
    }
    if (::ftruncate(f.fd, off_t(size)) != 0)
        die("cannot cut the input file");
}

} // namespace

void checkArchiveInput(const std::uint8_t* data, std::size_t size)
{
    const InputFile& f = inputFile();
    writeInput(f, data, size);
    try {
        bfhf::checkEntries(f.path, "data");
        bfhf::readEntries(f.path);
    } catch (const bfhf::Failure&) {
        // the expected answer to a hostile or damaged archive
    }
}

} // namespace tv::fuzz
