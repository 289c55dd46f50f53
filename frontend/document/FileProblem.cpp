/*
 * Explains a failed read by trying it again with system calls, opening the file and reading one
 * byte.
 */
#include "document/FileProblem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

wxString systemReason(int error) {
    return wxString::FromUTF8(std::strerror(error));
}

}  // namespace

wxString readProblem(const wxString& path, const wxString& fallback) {
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemReason(errno);
    // Opening is not proof enough: a directory opens read-only without error, and only the read
    // fails.
    char byte;
    ssize_t got;
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    // The error is saved before close(), which may change errno.
    const int readError = got < 0 ? errno : 0;
    ::close(fd);
    return readError != 0 ? systemReason(readError) : fallback;
}

wxString fileProblemText(const wxString& sentence, const wxString& path, const wxString& reason) {
    return sentence + "\n\n" + path + ": " + reason;
}
