#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool isFifo(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

OutputFile::~OutputFile() {
    if (descriptor >= 0) ::close(descriptor);
}

bool OutputFile::open(const std::string& path, std::FILE* notices, std::string* reason) {
    name = path;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    // Without O_NONBLOCK, a FIFO nobody reads would hold the open without a word.
    descriptor = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (descriptor < 0 && errno == ENXIO && isFifo(path)) {
        std::fprintf(notices, "zelt-run: waiting for a reader of '%s'\n", path.c_str());
        std::fflush(notices);
        do descriptor = ::open(path.c_str(), flags, 0644);
        while (descriptor < 0 && errno == EINTR);
    } else if (descriptor >= 0) {
        // The writes after a poll for room expect a descriptor that may block.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    }
    if (descriptor >= 0) return true;
    *reason = failureText(path, errno);
    return false;
}

bool OutputFile::writeAll(const std::string& bytes, std::string* reason) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            *reason = failureText(name, errno);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool OutputFile::close(std::string* reason) {
    const int closing = descriptor;
    descriptor = -1;
    if (closing < 0 || ::close(closing) == 0) return true;
    *reason = failureText(name, errno);
    return false;
}

bool OutputFile::isSpecial(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string OutputFile::failureText(const std::string& path, int error) {
    return "cannot write '" + path + "': " + std::strerror(error);
}
