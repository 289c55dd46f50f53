#pragma once
#include <cstddef>
#include <string>

// Reads a frequency program whole, from a file or from a stream, and refuses anything larger
// than a program can be before it fills the memory: at most `limit` + one chunk is ever held.
//
// Every call blocks until its source has delivered everything or failed; a stream blocks as
// long as its writer keeps it open. Interrupted reads are retried.
struct ProgramSource {
    // Far above the largest program: 10,000 lines of 500 characters are under 5 MiB.
    static constexpr std::size_t maxBytes = std::size_t{8} << 20;

    bool ok = false;
    std::string text;    // the whole program when ok, without a UTF-8 byte order mark at its start
    std::string reason;  // when not ok: one line that names the source and says why

    // The file at `path`; a directory, a missing or unreadable file or one larger than `limit`
    // bytes is refused.
    static ProgramSource fromFile(const std::string& path, std::size_t limit = maxBytes);
    // Everything readable from `fd` until its end; `name` stands for it in the reason.
    // The descriptor stays open.
    static ProgramSource fromStream(int fd, const std::string& name, std::size_t limit = maxBytes);
};
