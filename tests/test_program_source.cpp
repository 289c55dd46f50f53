// Reading a program whole from a file or a stream, and refusing what no program can be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "files/ProgramSource.h"

namespace {

using namespace std::string_literals;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/zelt-source-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }

    std::string path;
};

struct FileCase {
    const char* name;
    std::function<std::string(const TempDir&)> path;
    std::size_t limit;
    bool ok;
    std::string text;    // the whole text when it is read
    std::string reason;  // a part of the reason when it is refused
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

std::function<std::string(const TempDir&)> file(const std::string& text) {
    return [text](const TempDir& dir) { return dir.write("program.frq", text); };
}

std::function<std::string(const TempDir&)> fixed(const std::string& path) {
    return [path](const TempDir&) { return path; };
}

const std::string sixteen = "1000\n2000\n3000\n.";

class ReadFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadFile, GivesTheTextOrOneLineWhyNot) {
    const FileCase& c = GetParam();
    TempDir dir;
    const std::string path = c.path(dir);
    const ProgramSource source = ProgramSource::fromFile(path, c.limit);
    EXPECT_EQ(source.ok, c.ok) << source.reason;
    if (c.ok) {
        EXPECT_EQ(source.text, c.text);
        EXPECT_EQ(source.reason, "");
    } else {
        EXPECT_EQ(source.text, "");
        EXPECT_TRUE(contains(source.reason, "'" + path + "'")) << source.reason;
        EXPECT_TRUE(contains(source.reason, c.reason)) << source.reason;
        EXPECT_FALSE(contains(source.reason, "\n")) << source.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFile,
    ::testing::Values(
        FileCase{"empty", file(""), 16, true, "", ""},
        FileCase{"exactLimit", file(sixteen), 16, true, sixteen, ""},
        FileCase{"limitPlusOne", file(sixteen + "x"), 16, false, "",
                 "larger than 16 bytes, more than any program"},
        FileCase{"nulKept", file("1\0002\n"s), 16, true, "1\0002\n"s, ""},
        FileCase{"devNull", fixed("/dev/null"), ProgramSource::maxBytes, true, "", ""},
        FileCase{"devZero", fixed("/dev/zero"), ProgramSource::maxBytes, false, "",
                 "larger than 8 MiB, more than any program"},
        FileCase{"devUrandom", fixed("/dev/urandom"), ProgramSource::maxBytes, false, "",
                 "larger than 8 MiB"},
        FileCase{"missing", [](const TempDir& dir) { return dir.path + "/missing.frq"; },
                 ProgramSource::maxBytes, false, "", "No such file or directory"},
        FileCase{"directory", [](const TempDir& dir) { return dir.path; }, ProgramSource::maxBytes,
                 false, "", "it is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileLimit, EightMebibytesAreReadOneMoreIsRefused) {
    TempDir dir;
    const std::string largest(ProgramSource::maxBytes, 'x');
    const ProgramSource fits = ProgramSource::fromFile(dir.write("fits.frq", largest));
    EXPECT_TRUE(fits.ok) << fits.reason;
    EXPECT_EQ(fits.text.size(), ProgramSource::maxBytes);

    const ProgramSource over = ProgramSource::fromFile(dir.write("over.frq", largest + "x"));
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(contains(over.reason, "larger than 8 MiB")) << over.reason;
}

// Writes `piece` `times` over into a pipe from its own thread, or until the reader is gone,
// then closes its end.
class PipeWriter {
  public:
    PipeWriter(std::string piece, long times) {
        ::signal(SIGPIPE, SIG_IGN);  // a reader that stops early gives EPIPE, not a signal
        if (::pipe(fds) != 0) ADD_FAILURE() << "no pipe";
        writer = std::thread([this, piece = std::move(piece), times] {
            for (long i = 0; i < times && writeAll(piece); ++i) {
            }
            ::close(fds[1]);
        });
    }
    ~PipeWriter() { stop(); }
    int readEnd() const { return fds[0]; }
    // Closes the reading end, so that the writer ends at once, and waits for it.
    void stop() {
        if (fds[0] >= 0) ::close(fds[0]);
        fds[0] = -1;
        if (writer.joinable()) writer.join();
    }
    // Bytes the pipe took; after stop, all it will ever take.
    long long written() const { return total; }

  private:
    bool writeAll(const std::string& piece) {
        std::size_t done = 0;
        while (done < piece.size()) {
            const ssize_t put = ::write(fds[1], piece.data() + done, piece.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
            total += put;
        }
        return true;
    }

    int fds[2] = {-1, -1};
    std::atomic<long long> total{0};
    std::thread writer;
};

struct StreamCase {
    const char* name;
    std::string piece;
    long times;
    std::size_t limit;
    bool ok;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ReadStream, ReadsTheWholeStreamUpToTheLimit) {
    const StreamCase& c = GetParam();
    PipeWriter pipe(c.piece, c.times);
    const ProgramSource source = ProgramSource::fromStream(pipe.readEnd(), "the pipe", c.limit);
    EXPECT_EQ(source.ok, c.ok) << source.reason;
    if (c.ok) {
        std::string whole;
        for (long i = 0; i < c.times; ++i) whole += c.piece;
        EXPECT_EQ(source.text, whole);
    } else {
        EXPECT_EQ(source.reason, "cannot read the pipe: larger than " + std::to_string(c.limit) +
                                     " bytes, more than any program");
        EXPECT_EQ(source.text, "");
    }
}

// The pipe holds 64 KiB, so the longer streams need the reader while they are written.
INSTANTIATE_TEST_SUITE_P(
    Pipes, ReadStream,
    ::testing::Values(StreamCase{"empty", "", 1, 100, true},
                      StreamCase{"program", "dwell 1\n1000\n", 3, 100, true},
                      StreamCase{"manyChunks", std::string(1000, 'a') + "\n", 300, 300300, true},
                      StreamCase{"exactLimit", std::string(1001, 'b'), 300, 300300, true},
                      StreamCase{"limitPlusOne", std::string(1001, 'c'), 300, 300299, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadStreamLimit, StopsReadingSoonAfterTheLimit) {
    constexpr std::size_t limit = 100000;
    // Would write 64 MiB to a reader that read everything.
    PipeWriter pipe(std::string(65536, 'z'), 1024);
    const ProgramSource source = ProgramSource::fromStream(pipe.readEnd(), "the pipe", limit);
    EXPECT_FALSE(source.ok);
    pipe.stop();
    // What was read (the limit and one more chunk at most) and what the pipe still held.
    EXPECT_LE(pipe.written(), static_cast<long long>(limit + 65536 + (1 << 20)));
}

TEST(ReadStreamLimit, DevZeroIsRefused) {
    const int fd = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(fd, 0);
    const ProgramSource source = ProgramSource::fromStream(fd, "standard input");
    ::close(fd);
    EXPECT_FALSE(source.ok);
    EXPECT_EQ(source.reason,
              "cannot read standard input: larger than 8 MiB, more than any program");
}

TEST(ReadStreamLimit, ClosedDescriptorGivesTheSystemsReason) {
    const ProgramSource source = ProgramSource::fromStream(-1, "standard input");
    EXPECT_FALSE(source.ok);
    EXPECT_EQ(source.reason, "cannot read standard input: Bad file descriptor");
}

TEST(ReadFileFifo, ReadsWhatTheWriterSends) {
    TempDir dir;
    const std::string path = dir.path + "/program.fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&path] {
        std::ofstream(path, std::ios::binary) << "dwell 1\n1000\n";  // opens once a reader does
    });
    const ProgramSource source = ProgramSource::fromFile(path);
    if (!source.ok) {
        // The writer still waits for a reader: give it one that goes away at once.
        ::signal(SIGPIPE, SIG_IGN);
        ::close(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
    }
    writer.join();
    EXPECT_TRUE(source.ok) << source.reason;
    EXPECT_EQ(source.text, "dwell 1\n1000\n");
}

}  // namespace
