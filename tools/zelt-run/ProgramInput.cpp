#include "ProgramInput.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool readAll(std::FILE* file, std::string* text) {
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text->append(chunk, got);
    return std::ferror(file) == 0;
}

}  // namespace

bool readProgram(const std::string& source, std::string* text, std::string* error) {
    text->clear();
    if (source == "-") {
        if (readAll(stdin, text)) return true;
        *error = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (stat(source.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = "cannot read '" + source + "': it is a directory";
        return false;
    }
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot read '" + source + "': " + std::strerror(errno);
        return false;
    }
    const bool ok = readAll(file, text);
    const int readErrno = errno;
    std::fclose(file);
    if (!ok) *error = "cannot read '" + source + "': " + std::strerror(readErrno);
    return ok;
}
