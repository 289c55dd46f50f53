#include "files/ProgramSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

ProgramSource refused(const std::string& name, const std::string& why) {
    ProgramSource result;
    result.reason = "cannot read " + name + ": " + why;
    return result;
}

std::string tooLarge(std::size_t limit) {
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    const std::string size = limit % mebibyte == 0 && limit != 0
                                 ? std::to_string(limit / mebibyte) + " MiB"
                                 : std::to_string(limit) + " bytes";
    return "larger than " + size + ", more than any program";
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// Editors on other systems begin UTF-8 files with a byte order mark; it is no part of the
// program.
void skipByteOrderMark(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

// Reads until the end of fd; `expected` is the size to make room for at once.
ProgramSource readUpTo(int fd, const std::string& name, std::size_t limit, std::size_t expected) {
    ProgramSource result;
    result.text.reserve(expected);
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refused(name, std::strerror(errno));
        if (got == 0) break;
        const std::size_t count = static_cast<std::size_t>(got);
        // Checked before appending, so the text never grows past the limit.
        if (count > limit - result.text.size()) return refused(name, tooLarge(limit));
        result.text.append(chunk.data(), count);
    }
    skipByteOrderMark(result.text);
    result.ok = true;
    return result;
}

}  // namespace

ProgramSource ProgramSource::fromStream(int fd, const std::string& name, std::size_t limit) {
    return readUpTo(fd, name, limit, 0);
}

ProgramSource ProgramSource::fromFile(const std::string& path, std::size_t limit) {
    const std::string name = quoted(path);
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return refused(name, std::strerror(errno));

    struct stat info {};
    ProgramSource result;
    if (::fstat(fd, &info) != 0) {
        result = refused(name, std::strerror(errno));
    } else if (S_ISDIR(info.st_mode)) {
        result = refused(name, "it is a directory");
    } else if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > limit) {
        result = refused(name, tooLarge(limit));  // known without reading it
    } else {
        // A file's size is known, so its text needs one allocation only.
        const std::size_t size = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
        result = readUpTo(fd, name, limit, size);
    }
    ::close(fd);
    return result;
}
