#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

// The file a write to `path` should replace: the target of a symbolic link, else `path`.
std::string resolvedTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;  // a dangling link: the rename replaces the link itself
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A fresh file beside `target` with `mode` less the umask, opened for writing; its name is in
// `tempPath`.
int createTemporary(const std::string& target, mode_t mode, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "." + name + "." + std::to_string(getpid()) + "-" +
                   std::to_string(counter++) + ".tmp";
        const int fd =
            open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::string& bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = write(fd, next, left);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool syncFile(int fd) {
    int result;
    do result = fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The old file's permissions and owner pass to its replacement.
bool takeOverAttributes(int fd, const std::string& target) {
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) return errno == ENOENT;
    // Only a privileged process may give a file away; for anyone else it is already theirs.
    [[maybe_unused]] const int owned = fchown(fd, old.st_uid, old.st_gid);
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// The rename is on the disk only once the folder is; a folder that cannot be synced (some
// network file systems) still has the new name.
void syncFolder(const std::string& path) {
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncFile(fd);
    close(fd);
}

// Writes a temporary file beside `target` and renames it over `target`. With `takeOver`, the
// file at `target` passes its permissions and owner on.
bool replaceAt(const std::string& target, const std::string& bytes, mode_t mode, bool takeOver,
               std::string& reason) {
    std::string tempPath;
    const int fd = createTemporary(target, mode, tempPath);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && (!takeOver || takeOverAttributes(fd, target)) && syncFile(fd);
    int error = errno;
    // close reports what a delayed write could not do (quota, a network file system).
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(tempPath.c_str());
        reason = systemReason(error);
        return false;
    }
    syncFolder(target);
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason) {
    // 0666: the umask applies, as for any new file.
    return replaceAt(resolvedTarget(path), bytes, 0666, true, reason);
}

bool replaceOwnFile(const std::string& path, const std::string& bytes, std::string& reason) {
    return replaceAt(path, bytes, 0600, false, reason);
}
