#include "files/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/AtomicFile.h"

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

ProgramSource refused(const std::string& path, const std::string& why) {
    ProgramSource result;
    result.reason = "cannot read '" + path + "': " + why;
    return result;
}

int openWithoutFollowing(const std::string& path) {
    int fd;
    do {
        // O_NONBLOCK: a FIFO planted at the name must not hold the start.
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

namespace PrivateFile {

bool folderIsPrivate(const std::string& folder, std::string& reason) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        reason = folder + ": " + std::strerror(errno);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        reason = folder + " belongs to another user";
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = folder + " may be written by other users";
        return false;
    }
    return true;
}

bool keep(const std::string& path, const std::string& bytes, std::string& reason) {
    return folderIsPrivate(folderOf(path), reason) && replaceOwnFile(path, bytes, reason);
}

ProgramSource read(const std::string& path) {
    std::string reason;
    if (!folderIsPrivate(folderOf(path), reason)) return refused(path, reason);
    const int fd = openWithoutFollowing(path);
    if (fd < 0) {
        return refused(path, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    }
    struct stat info {};
    ProgramSource result;
    if (::fstat(fd, &info) != 0)
        result = refused(path, std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        result = refused(path, "it is not a plain file");
    else if (info.st_uid != ::geteuid())
        result = refused(path, "it belongs to another user");
    else
        result = ProgramSource::fromStream(fd, "'" + path + "'");
    ::close(fd);
    return result;
}

}  // namespace PrivateFile
