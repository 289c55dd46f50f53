/*
 * Exercises a serial link over pseudo-terminals, with either a simulated generator that answers by
 * itself or a bare master side that the test reads and writes. Most tests take one path: set a
 * port name, open it directly or through an identification, pass bytes, then compare the link's
 * state, its failure and what the far end received. The generator fixture owns both ends, and
 * starting another generator points the link at the new path, so that has to come before any other
 * setup of the link. The far end runs on its own time, so tests wait for bytes or events with a
 * limit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimGenerator.h"
#include "SimProtocol.h"
#include "generator/IdentifyGenerator.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"
#include "serial/LineSpeed.h"
#include "serial/RecentWrites.h"

namespace {

using sim::Bytes;
using Clock = std::chrono::steady_clock;

// Ten zero bytes and a 't', 11 bytes in all. An identification sends this frame and then an 'x',
// which makes the 12-byte request that later tests count with.
const Bytes kResetFrame{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'};

Bytes allByteValues() {
    Bytes bytes;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

Bytes asBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A link to an in-process simulated generator.
class DevIOWithSim : public ::testing::Test {
  protected:
    // May be called again within a test: the earlier generator is destroyed and the link gets the
    // new path. It also resets the trace stream, so a test that wants a trace has to set it
    // afterwards. A failed ASSERT returns from this helper only.
    void startGenerator(sim::Options options) {
        generator.reset(new sim::Generator(std::move(options)));
        ASSERT_TRUE(generator->start()) << generator->error();
        link.setTraceStream(nullptr);
        link.setPort(generator->path().c_str());
    }
    void SetUp() override { startGenerator({sim::Model{1, 1, 0}, false, {}}); }

    // Waits for `count` bytes, then a little longer to catch any extra byte.
    Bytes receivedExactly(std::size_t count) {
        generator->waitForBytes(count, 5000);
        // This second wait is expected to run out, so a passing call costs 100 ms. If a byte too
        // many does arrive, it is part of what is returned and the comparison fails.
        generator->waitForBytes(count + 1, 100);
        return generator->received();
    }

    // Members are destroyed in reverse order, so the link goes before the generator that holds the
    // other end of its line.
    std::unique_ptr<sim::Generator> generator;
    DevIO link;
};

// A pseudo-terminal whose master side the test drives itself.
class OwnPty {
  public:
    // A constructor cannot use ASSERT, so a failure at any step shows as an empty slavePath, which
    // the users of this class check first.
    OwnPty() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // program.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slavePath = ptsname(master);
    }
    ~OwnPty() {
        if (master >= 0) ::close(master);
    }
    // What the far end received, up to `count` bytes or until a pause of 500 ms.
    Bytes readMaster(std::size_t count) const {
        Bytes got;
        pollfd waiter{master, POLLIN, 0};
        // The 500 ms start anew with each read, so a slow but steady sender is read to the end.
        // One read can take up to 512 bytes, so the result may be longer than `count`; surplus
        // bytes are kept for the caller to notice.
        while (got.size() < count && ::poll(&waiter, 1, 500) > 0) {
            std::uint8_t buffer[512];
            ssize_t n = ::read(master, buffer, sizeof buffer);
            // Zero or an error means that no more will come, for example after the other side was
            // closed; what was read so far is still returned.
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    int master = -1;
    std::string slavePath;
};

}  // namespace

// ---- State, names and error texts -------------------------------------------------------------

TEST(DevIOState, FreshLinkIsClosedWithNoPort) {
    DevIO link;
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.errorCode(), 0u);
    EXPECT_EQ(link.descriptor(), -1);
    EXPECT_STREQ(link.portName(), "");
}

// Three writes of 5, 2 and 4 bytes; the driver dropped the last `dropped` bytes.
TEST(RecentWrites, TheRestOfTheWriteADropCutAndNothingAtABoundary) {
    const std::vector<std::vector<u8>> writes = {{'N', 1, 2, 3, 4}, {'c', 8}, {'n', 5, 6, 7}};
    struct Case {
        std::size_t dropped;
        std::vector<u8> rest;
    };
    // The 11 bytes are counted back from the end. Dropping 3 cuts the last write after its 'n', so
    // 5, 6, 7 are its rest. Dropping 5 loses the last write whole and one byte of the write before
    // it, and only that byte, 8, is the rest. Dropping 4, 6 or 11 ends exactly between writes or
    // at the start, so nothing was cut.
    const Case cases[] = {
        {0, {}}, {1, {7}}, {3, {5, 6, 7}},     {4, {}},  {5, {8}},
        {6, {}}, {7, {4}}, {10, {1, 2, 3, 4}}, {11, {}}, {12, {}},  // further back than anything
                                                                    // written
    };
    RecentWrites recent(64);
    for (const auto& write : writes) recent.add(write.data(), write.size());
    for (const Case& c : cases) EXPECT_EQ(recent.restOfCut(c.dropped), c.rest) << c.dropped;

    // Only the latest bytes are kept: a drop that reaches past them cuts nothing it can tell.
    RecentWrites fewBytes(6);
    // With room for 6 bytes, the last two writes, 2 and 4 bytes long, fill it exactly. A drop of 7
    // would reach one byte into the first write, which had to make way.
    for (const auto& write : writes) fewBytes.add(write.data(), write.size());
    EXPECT_EQ(fewBytes.restOfCut(3), (std::vector<u8>{5, 6, 7}));
    EXPECT_EQ(fewBytes.restOfCut(5), (std::vector<u8>{8}));
    EXPECT_EQ(fewBytes.restOfCut(7), std::vector<u8>{}) << "the oldest write is no longer kept";
    fewBytes.clear();
    EXPECT_EQ(fewBytes.restOfCut(1), std::vector<u8>{});
}

TEST(DevIOState, DevicePathOfPortNames) {
    // COM1 to COM9 map to the serial device numbered one lower. COM0 and COM10 fall outside that
    // range and are treated like other bare names, while a path is passed through as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM9", "/dev/ttyS8"},
        {"COM0", "/dev/COM0"},        {"COM10", "/dev/COM10"},
        {"/dev/pts/7", "/dev/pts/7"}, {"/tmp/zelt-link", "/tmp/zelt-link"},
        {"ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) EXPECT_EQ(DevIO::devicePath(c.first), c.second) << c.first;
}

// A port given as a path is that path; a bare name is a device under /dev/, unless a file of
// that name is in the current folder.
TEST(DevIOState, DevicePathOfPathsAndOfNamesInTheCurrentFolder) {
    char folder[] = "/tmp/zelt-port-names-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string here = folder;
    ASSERT_EQ(symlink("/dev/null", (here + "/gen").c_str()), 0);
    // A folder entry named COM2 shows that the COM rule is applied before the look into the
    // current folder; otherwise the result would be the bare name, as it is for gen.
    ASSERT_EQ(mkdir((here + "/COM2").c_str(), 0700), 0);
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // results are checked.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"./gen", "./gen"},
        {"gen", "gen"},
        {"../x", "../x"},
        {"a/b", "a/b"},
        {"./absent", "./absent"},
        {"absent", "/dev/absent"},
        {"ttyS0", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},  // COM names stay what they were
        {"/dev/pts/7", "/dev/pts/7"},
    };
    // Results are only collected while the folder is changed. An ASSERT between the two chdir
    // calls could leave the test early, and later tests would then run in a folder that is not
    // theirs.
    std::vector<std::string> found;
    for (const auto& c : cases) found.push_back(DevIO::devicePath(c.first));
    EXPECT_EQ(chdir(previous), 0);
    unlink((here + "/gen").c_str());
    rmdir((here + "/COM2").c_str());
    rmdir(folder);
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], cases[i].second) << cases[i].first;
}

TEST(DevIOState, ErrorTextIsTheSystemsText) {
    EXPECT_EQ(DevIO::errorText(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(DevIO::errorText(EBUSY), std::strerror(EBUSY));
}

TEST(DevIOState, LongPortNameIsCutTo254Characters) {
    DevIO link;
    std::string name(400, 'p');
    link.setPort(name.c_str());
    EXPECT_EQ(std::strlen(link.portName()), 254u);
    // A short name after the long one must replace it whole, with no rest of the 400 characters
    // behind it.
    link.setPort("COM3");
    EXPECT_STREQ(link.portName(), "COM3");
}

// ---- Opening ----------------------------------------------------------------------------------

TEST(DevIOOpen, EmptyNameOpensNothingAndKeepsTheError) {
    DevIO link;
    link.setPort("/nonexistent/zelt-port");
    link.openPort();
    ASSERT_EQ(link.errorCode(), static_cast<unsigned>(ENOENT));
    // Opening with an empty name is no attempt at all, so the ENOENT of the previous try is still
    // there afterwards, unlike after a successful open, which sets the code to 0.
    link.setPort("");
    link.openPort();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.errorCode(), static_cast<unsigned>(ENOENT));
}

TEST_F(DevIOWithSim, SuccessfulOpenClearsAnEarlierError) {
    // A bare name resolves to a device below /dev, so this fails as a missing file and leaves an
    // error for the next open to clear.
    link.setPort("zelt-no-such-port");
    link.openPort();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.errorCode(), static_cast<unsigned>(ENOENT));
    link.setPort(generator->path().c_str());
    link.openPort();
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.errorCode(), 0u);
    EXPECT_GE(link.descriptor(), 0);
}

TEST(DevIOOpen, PortsThatAreNoSerialLineFailWithACode) {
    char dir[] = "/tmp/zelt-devio-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string file = std::string(dir) + "/plain";
    std::FILE* plain = std::fopen(file.c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);

    // The first two can be opened but reject terminal calls, hence ENOTTY. A directory already
    // fails when opened for writing, hence EISDIR.
    const std::pair<std::string, int> cases[] = {
        {"/dev/null", ENOTTY}, {file, ENOTTY}, {dir, EISDIR}};
    for (const auto& c : cases) {
        DevIO link;
        link.setPort(c.first.c_str());
        link.openPort();
        EXPECT_FALSE(link.isOpen()) << c.first;
        EXPECT_EQ(link.errorCode(), static_cast<unsigned>(c.second)) << c.first;
        // The identification opens the port by itself, so it has to meet the same refusal and give
        // no answer.
        EXPECT_FALSE(identifyOn(link).has_value()) << c.first;
    }
    std::remove(file.c_str());
    ::rmdir(dir);
}

TEST_F(DevIOWithSim, SecondOpenerInThisProcessIsRefusedUntilTheFirstCloses) {
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    DevIO other;
    other.setPort(generator->path().c_str());
    other.openPort();
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.errorCode(), static_cast<unsigned>(EBUSY));
    EXPECT_FALSE(identifyOn(other).has_value());

    // The refusal must not spoil the second object: once the holder lets go, the same `other`
    // opens and its error code returns to 0.
    link.close();
    other.openPort();
    EXPECT_TRUE(other.isOpen());
    EXPECT_EQ(other.errorCode(), 0u);
}

TEST_F(DevIOWithSim, SecondOpenerInAnotherProcessIsRefused) {
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    // The child has its own copy of the process, so this checks that the refusal works through the
    // system and not through a list kept in memory.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DevIO other;
        other.setPort(generator->path().c_str());
        other.openPort();
        // _exit skips destructors and exit handlers, which belong to the parent's test run. An
        // exit status has 8 bits, so the code is masked; 200 stands for a port that opened after
        // all and differs from EBUSY, which the parent expects.
        _exit(other.isOpen() ? 200 : static_cast<int>(other.errorCode() & 0xFF));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EBUSY);
}

TEST_F(DevIOWithSim, OpenSetsExclusiveModeAndCloseClearsIt) {
    // The generator keeps the tty open, so a mode left set would lock out every later opener.
    int observer = ::open(generator->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The observer has to be opened before the link, because exclusive mode refuses later opens to
    // unprivileged users. A descriptor that is already open can still ask for the mode.
    ASSERT_GE(observer, 0);
    // Starts at a value that is neither on nor off, so a query that stored nothing cannot pass for
    // an answer.
    int exclusive = -1;
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    ASSERT_EQ(::ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    DevIO refused;  // gets past the mode as root, then fails on the lock
    refused.setPort(generator->path().c_str());
    refused.openPort();
    ASSERT_FALSE(refused.isOpen());
    ASSERT_EQ(::ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "a refused opener cleared the holder's exclusive mode";
    link.close();
    ASSERT_EQ(::ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(observer);
}

// ---- Writing and reading ---------------------------------------------------------------------

TEST_F(DevIOWithSim, ResetSendsExactlyTheResetFrame) {
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    sendResetFrame(link);
    EXPECT_EQ(receivedExactly(11), kResetFrame);
}

// A fresh pseudo-terminal starts cooked; the link must make it raw by itself.
class DevIOOnFreshPty : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slavePath.empty());
        link.setPort(pty.slavePath.c_str());
        link.openPort();  // raw before any byte arrives: the tty converts on arrival
        ASSERT_TRUE(link.isOpen()) << DevIO::errorText(link.errorCode());
    }
    OwnPty pty;
    DevIO link;
};

TEST_F(DevIOOnFreshPty, LineIsRawWithoutFlowControl) {
    // Read back through the link's own descriptor. The checks below ask for 19200 baud, 8 data
    // bits, no parity and one stop bit, with modem lines ignored.
    termios line{};
    ASSERT_EQ(tcgetattr(link.descriptor(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(line.c_cflag & CLOCAL, 0u);
    // These input flags would swallow XON and XOFF bytes, change or drop line ends, or strip the
    // top bit, all of which damages binary data.
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    // ICANON would hold input back until a line end, ECHO would send it back to the peer, and ISIG
    // would turn some byte values into signals.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(DevIOOnFreshPty, EveryByteValueGoesOutUnchanged) {
    Bytes bytes = allByteValues();
    EXPECT_EQ(link.writeDevice(bytes.data(), static_cast<int>(bytes.size())), 0);
    // Asking for 16 bytes more than were sent makes the read end by its pause, so an added byte,
    // such as a carriage return before a newline, is caught too.
    EXPECT_EQ(pty.readMaster(bytes.size() + 16), bytes);
}

TEST_F(DevIOOnFreshPty, EveryByteValueComesInUnchanged) {
    Bytes bytes = allByteValues();
    ASSERT_EQ(::write(pty.master, bytes.data(), bytes.size()), 256);
    // The filler differs from what most positions should hold, so bytes that the read left out
    // show up in the comparison.
    Bytes got(300, 0xEE);
    EXPECT_EQ(link.readDevice(got.data(), 256, 2000), 256);
    got.resize(256);
    EXPECT_EQ(got, bytes);
    link.close();
}

TEST_F(DevIOOnFreshPty, ReadReturnsWhatAPeerSentWhenItStops) {
    const std::uint8_t five[] = {'K', 'M', 'T', ' ', '0'};
    ASSERT_EQ(::write(pty.master, five, sizeof five), 5);
    u8 reply[255] = {};
    Clock::time_point start = Clock::now();
    // 11 bytes are asked for and 5 are there. The read returns the 5 once the line has been quiet
    // for its 100 ms: a short count and not an error.
    EXPECT_EQ(link.readDevice(reply, 11, 100), 5);
    EXPECT_LT(millisSince(start), 2000);
    EXPECT_EQ(std::memcmp(reply, five, sizeof five), 0);
}

TEST_F(DevIOWithSim, ReadOnASilentLineReturnsZeroAfterItsDelay) {
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    u8 reply[255];
    Clock::time_point start = Clock::now();
    EXPECT_EQ(link.readDevice(reply, 11, 100), 0);
    long long took = millisSince(start);
    // The lower bound is half the delay and the upper one 20 times it, so timer rounding and a
    // busy machine do not fail the test, while a read that returns at once or hangs does.
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 2000);
}

TEST_F(DevIOWithSim, ClosedLinkIsHarmless) {
    u8 command[] = {'w', 0x01};
    u8 reply[16];
    // A write on a closed link reports success. The tests on lost lines build on this: after the
    // first failed write, the following ones return 0.
    EXPECT_EQ(link.writeDevice(command, sizeof command), 0);
    sendResetFrame(link);
    EXPECT_EQ(link.readDevice(reply, sizeof reply, 50), 0);
    link.close();
    link.close();
    EXPECT_FALSE(link.isOpen());
    // Silence can only be shown by waiting: for 200 ms no byte may reach the generator.
    EXPECT_FALSE(generator->waitForBytes(1, 200));

    // Opened and closed twice: the second close must not touch a reused descriptor.
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    // dup gives a descriptor without the close-on-exec flag, so F_GETFD returns 0 while it is open
    // and -1 once it is closed.
    int kept = ::dup(link.descriptor());
    link.close();
    link.close();
    EXPECT_EQ(::fcntl(kept, F_GETFD), 0) << "descriptor closed twice";
    ::close(kept);
}

// ---- Identification --------------------------------------------------------------------------

struct IdCase {
    const char* name;
    // The values in braces are the model to play, whether to stay silent, and a fixed reply that
    // replaces the one made from the model.
    sim::Options options;
    bool ok;
    // The fields from here to x are compared only when there is an answer; in rows with ok false
    // they are not looked at. X is checked against the crystal and x against the clock.
    int device;
    const char* devName;
    int version, X, x;
    // The whole text of the trace. It shows how far the identification got, as a line is written
    // after each step that succeeded.
    const char* trace;
};

class DevIOIdentification : public DevIOWithSim, public ::testing::WithParamInterface<IdCase> {};

TEST_P(DevIOIdentification, ReplyDecidesModelAndLinkState) {
    const IdCase& c = GetParam();
    // Replaces the generator from SetUp. The trace stream is set after this call, because
    // startGenerator sets it to null.
    startGenerator(c.options);
    std::FILE* trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    link.setTraceStream(trace);

    const std::optional<IdentifiedGenerator> answer = identifyOn(link);
    EXPECT_EQ(answer.has_value(), c.ok);
    // The link stays open only after a valid reply; a failed identification closes it, so the
    // caller has nothing to clean up.
    EXPECT_EQ(link.isOpen(), c.ok);
    if (answer) {
        EXPECT_EQ(answer->model.model, c.device);
        EXPECT_EQ(answer->name, c.devName);
        EXPECT_EQ(answer->model.crystal, c.X);
        EXPECT_EQ(answer->model.clock, c.x);
        EXPECT_EQ(answer->version, c.version);
    }

    // Holds for the failing rows too: whatever the reply was, the request went out once, without a
    // repeat.
    Bytes request = kResetFrame;
    request.push_back('x');
    EXPECT_EQ(generator->received(), request);

    // Moves from writing to reading on the same stream, which C requires to be separated by a call
    // like this one.
    std::rewind(trace);
    char written[256] = {};
    std::size_t size = std::fread(written, 1, sizeof written - 1, trace);
    EXPECT_EQ(std::string(written, size), c.trace);
    std::fclose(trace);
}

// The full trace of an accepted reply. A reply that is too short ends it after the first line, and
// 11 bytes with wrong content end it after the second. An unknown version is still accepted: "KMT
// 007 5 1" gives version 7, crystal 5, clock 1 and the name "no device", whereas "KMT 011 1 0" is
// refused.
const char* const kAllTraces = "sent x ok\nread 11 ok\nKMT ok\n";

INSTANTIATE_TEST_SUITE_P(
    Replies, DevIOIdentification,
    ::testing::Values(
        IdCase{"model1", {{1, 0, 0}, false, {}}, true, 1, "R2-A", 1, 0, 0, kAllTraces},
        IdCase{"model2", {{2, 1, 1}, false, {}}, true, 2, "R2-B", 2, 1, 1, kAllTraces},
        IdCase{"model3", {{3, 2, 2}, false, {}}, true, 3, "R2-C", 3, 2, 2, kAllTraces},
        IdCase{"model4", {{4, 2, 0}, false, {}}, true, 4, "R2-D", 4, 2, 0, kAllTraces},
        IdCase{"digit9crystal1",
               {{}, false, asBytes("KMT 009 1 0")},
               true,
               4,
               "R2-B/C",
               9,
               1,
               0,
               kAllTraces},
        IdCase{"digit7crystal5",
               {{}, false, asBytes("KMT 007 5 1")},
               true,
               4,
               "no device",
               7,
               5,
               1,
               kAllTraces},
        IdCase{"digit0crystal0",
               {{}, false, asBytes("KMT 000 0 2")},
               true,
               4,
               "R2-A",
               0,
               0,
               2,
               kAllTraces},
        IdCase{"tenBytes",
               {{}, false, asBytes("KMT 001 1 ")},
               false,
               4,
               "no device",
               0,
               2,
               2,
               "sent x ok\n"},
        IdCase{"wrongTag",
               {{}, false, asBytes("KMX 001 1 0")},
               false,
               4,
               "no device",
               0,
               2,
               2,
               "sent x ok\nread 11 ok\n"},
        IdCase{"version01",
               {{}, false, asBytes("KMT 011 1 0")},
               false,
               4,
               "no device",
               0,
               2,
               2,
               "sent x ok\nread 11 ok\n"},
        IdCase{"silent", {{1, 1, 0}, true, {}}, false, 4, "no device", 0, 2, 2, "sent x ok\n"}),
    [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST_F(DevIOWithSim, RepeatedIdentificationLosesNoByte) {
    // Grows by 14 bytes a round, 12 for the request and 2 for the command, to 140 after ten
    // rounds.
    Bytes expected;
    Bytes request = kResetFrame;
    request.push_back('x');
    for (int round = 0; round < 10; ++round) {
        // From the second round on, this opens the port again while the link is still open and a
        // command has just been written. Output thrown away at that moment would be missing from
        // the generator's total.
        ASSERT_TRUE(identifyOn(link).has_value())
            << "round " << round << ": " << DevIO::errorText(link.errorCode());
        u8 command[] = {'C', static_cast<u8>(round)};
        link.writeDevice(command, sizeof command);
        expected.insert(expected.end(), request.begin(), request.end());
        expected.insert(expected.end(), command, command + sizeof command);
    }
    link.close();
    EXPECT_EQ(receivedExactly(expected.size()), expected);
    // Run on the expected bytes: of the ten rounds, only the command after the last request
    // remains.
    EXPECT_EQ(sim::afterLastIdentification(expected), (Bytes{'C', 9}));
}

// A port opens with an empty input queue, as a serial driver gives it: what a generator sent
// beyond the 11 bytes read must not become the start of the next reply.
TEST_F(DevIOWithSim, BytesLeftFromAnEarlierOpenAreNotReadAfterReopening) {
    // The reply has 20 bytes. The identification reads 11, "KMT 004 2 0", and the other 9 stay in
    // the input queue.
    startGenerator({{}, false, asBytes("KMT 004 2 0 and more")});
    for (int round = 0; round < 3; ++round) {
        // Waits until the generator has taken the requests of the rounds before, 12 bytes each, so
        // that round 2 starts after 24 bytes.
        ASSERT_TRUE(generator->waitForBytes(12 * static_cast<std::size_t>(round), 5000));
        const std::optional<IdentifiedGenerator> answer = identifyOn(link);
        ASSERT_TRUE(answer) << "round " << round;
        EXPECT_EQ(answer->model.model, 4) << "round " << round;
        // The rest of the reply is waiting, unread, when the port closes.
        int waiting = 0;
        // The rest may arrive a little after the first 11 bytes, so the queue is polled up to 500
        // times at 10 ms, about five seconds.
        for (int i = 0; i < 500 && waiting < 9; ++i) {
            ASSERT_EQ(::ioctl(link.descriptor(), FIONREAD, &waiting), 0);
            if (waiting < 9) ::usleep(10000);
        }
        // Exactly 9 means that this round's rest is there and nothing of an earlier one. Had it
        // survived the reopening, the next reply would start with \" and more\" and be refused.
        EXPECT_EQ(waiting, 9) << "round " << round;
        link.close();
    }
}

TEST(DevIOIdentificationFailure, MissingPortFailsWithItsCode) {
    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort("/dev/zelt-no-such-port");
    EXPECT_FALSE(identifyOn(link).has_value());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.errorCode(), static_cast<unsigned>(ENOENT));
    EXPECT_EQ(link.failure(), DevIO::Failure::openFailed);
}

TEST_F(DevIOWithSim, OpenOnAnOpenLinkReplacesIt) {
    // A second link on a held port gets EBUSY even within one process, so opening again has to
    // give up the first hold before it takes the new one.
    link.openPort();
    ASSERT_TRUE(link.isOpen());
    link.openPort();  // must not trip over its own lock
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.errorCode(), 0u);
}

// ---- Why a port could not be used ------------------------------------------------------------

namespace {

// A directory with a plain file, a directory and a file nobody may open.
class PortTrouble {
  public:
    // On failure the object is left with an empty dir, which the tests check before they use the
    // other paths.
    PortTrouble() {
        char pattern[] = "/tmp/zelt-ports-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        dir = pattern;
        ::chmod(dir.c_str(), 0755);  // reachable for an unprivileged user too
        plainFile = dir + "/plain";
        lockedFile = dir + "/locked";
        subDir = dir + "/sub";
        // Both files are created with normal access; the locked one loses all its permission bits
        // only afterwards.
        for (const std::string* file : {&plainFile, &lockedFile}) {
            int fd = ::open(file->c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) ::close(fd);
        }
        ::chmod(lockedFile.c_str(), 0);
        ::mkdir(subDir.c_str(), 0755);
    }
    // The contents go first, since rmdir removes only empty folders. The locked file can be
    // removed as well, because that takes write access to the folder and not to the file.
    ~PortTrouble() {
        ::unlink(plainFile.c_str());
        ::unlink(lockedFile.c_str());
        ::rmdir(subDir.c_str());
        ::rmdir(dir.c_str());
    }
    std::string dir, plainFile, lockedFile, subDir;
};

// Copies the text at once, because a later strerror call may overwrite the buffer that it points
// to.
std::string systemText(int code) {
    return std::strerror(code);
}

}  // namespace

TEST_F(DevIOWithSim, EachFailureNamesThePortAndItsReason) {
    PortTrouble files;
    ASSERT_FALSE(files.dir.empty());
    DevIO holder;  // keeps the generator's port busy for the "busy" row
    holder.setPort(generator->path().c_str());

    struct Case {
        const char* name;
        // Called when its row is reached and not when the table is built: each new generator
        // replaces the last one, so its path is known only then.
        std::function<std::string()> arrange;  // returns the port to use
        DevIO::Failure failure;
        std::function<std::string(const std::string& port)> text;
    };
    // The inner function runs after this one has returned, so it takes its own copy of the
    // options; a reference to the parameter would be dangling by then.
    auto startWith = [this](sim::Options options) {
        return [this, options] {
            startGenerator(options);
            return generator->path();
        };
    };
    auto fixed = [](const std::string& port) { return [port] { return port; }; };
    // Failure texts have the form port, colon, reason. The port is filled in later, when the row
    // knows it.
    auto says = [](const std::string& reason) {
        return [reason](const std::string& port) { return port + ": " + reason; };
    };
    const Case cases[] = {
        {"missing path", fixed("/dev/zelt-no-such-port"), DevIO::Failure::openFailed,
         says(systemText(ENOENT))},
        {"busy port",
         [&] {
             holder.setPort(generator->path().c_str());
             holder.openPort();
             return generator->path();
         },
         DevIO::Failure::openFailed, says(systemText(EBUSY))},
        {"regular file", fixed(files.plainFile), DevIO::Failure::openFailed,
         says(systemText(ENOTTY))},
        {"directory", fixed(files.subDir), DevIO::Failure::openFailed, says(systemText(EISDIR))},
        {"silent generator", startWith({sim::Model{1, 1, 0}, true, {}}), DevIO::Failure::noAnswer,
         says("no answer")},
        {"wrong reply", startWith({{}, false, asBytes("KMX 001 1 0")}), DevIO::Failure::wrongReply,
         says("wrong reply \"KMX 001 1 0\"")},
        {"short reply", startWith({{}, false, asBytes("KMT 001\x01")}), DevIO::Failure::noAnswer,
         says("no answer (only 8 of 11 bytes: \"KMT 001\\x01\")")},
    };
    // The last two rows differ in length: 11 bytes with a wrong tag are a wrong reply, while 8
    // bytes that begin correctly count as no answer. The text quotes what came, with the
    // unprintable byte written as \\x01.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string port = c.arrange();
        link.setPort(port.c_str());
        EXPECT_FALSE(identifyOn(link).has_value());
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(link.failure(), c.failure);
        EXPECT_EQ(link.failureText(), c.text(port));
        EXPECT_FALSE(link.lostInUse()) << "the link never got into use";
        // Frees the port after the busy row. In the other rows the holder is closed already and
        // this changes nothing.
        holder.close();
    }
}

// Root opens any file, so the check runs in a child that gave up root; without root it runs as
// it is.
TEST(DevIOFailure, NoAccessIsNamedAlsoWhenTheTestsRunAsRoot) {
    PortTrouble files;
    ASSERT_FALSE(files.dir.empty());
    // Made before the fork, so that the child can compare with it and the parent can print it.
    const std::string expected = files.lockedFile + ": " + systemText(EACCES);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group has to go first, since a process that has given up root may no longer change
        // it. Status 3 keeps a failure to do so apart from a failed check, which gives 1.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) _exit(3);
        DevIO link;
        link.setTraceStream(nullptr);
        link.setPort(files.lockedFile.c_str());
        // gtest's results stay in the child's memory and are lost at its exit, so the checks are
        // joined into one value that the exit status can carry.
        bool ok = !identifyOn(link).has_value() && link.failure() == DevIO::Failure::openFailed &&
                  link.errorCode() == static_cast<unsigned>(EACCES) &&
                  link.failureText() == expected;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not give up root to try a file without access";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected the failure text " << expected;
}

TEST_F(DevIOWithSim, SuccessClearsAnEarlierFailure) {
    link.setPort("/dev/zelt-no-such-port");
    ASSERT_FALSE(identifyOn(link).has_value());
    ASSERT_EQ(link.failure(), DevIO::Failure::openFailed);
    link.setPort(generator->path().c_str());
    ASSERT_TRUE(identifyOn(link).has_value());
    // The reason, its text and the lost mark are all reset, so a caller can read them after a
    // success without meeting an old failure.
    EXPECT_EQ(link.failure(), DevIO::Failure::none);
    EXPECT_EQ(link.failureText(), "");
    EXPECT_FALSE(link.lostInUse());
}

// ---- A line lost or stalled in use -----------------------------------------------------------

namespace {

const u8 kCommand[] = {'N', 0x00, 0x29, 0xF1};

// Writes the command `count` times; returns how many writes reported a failure.
int writeCommands(DevIO& link, int count) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        u8 command[sizeof kCommand];
        std::memcpy(command, kCommand, sizeof command);
        if (link.writeDevice(command, sizeof command) != 0) ++failed;
    }
    return failed;
}

}  // namespace

TEST_F(DevIOWithSim, WriteAfterTheGeneratorHungUpFailsOnceThenTheLinkIsClosed) {
    ASSERT_TRUE(identifyOn(link).has_value());
    generator->hangUpNow();
    // Waits until the line is really down; a write before that could still succeed.
    ASSERT_TRUE(generator->waitForEvent(sim::LineEvent::hungUp, 5000));

    u8 command[sizeof kCommand];
    std::memcpy(command, kCommand, sizeof command);
    // The failing write itself closes the link and keeps the reason, so no separate check of the
    // line is needed. lostInUse is set because the generator had been identified before.
    EXPECT_EQ(link.writeDevice(command, sizeof command), EIO);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.failure(), DevIO::Failure::writeFailed);
    EXPECT_TRUE(link.lostInUse());
    EXPECT_EQ(link.failureText(), generator->path() + ": write failed: " + systemText(EIO));

    // The resting commands that follow meet a closed link: harmless and at once.
    Clock::time_point start = Clock::now();
    // If these writes tried the lost line, they would fail and be counted. Zero failures in under
    // a second shows that they return at once.
    EXPECT_EQ(writeCommands(link, 50), 0);
    sendResetFrame(link);
    link.close();
    EXPECT_LT(millisSince(start), 1000);
    EXPECT_EQ(link.failure(), DevIO::Failure::writeFailed) << "close keeps the reason";
}

TEST_F(DevIOWithSim, WriteToAGeneratorThatStoppedReadingGivesUpWithinABound) {
    ASSERT_TRUE(identifyOn(link).has_value());
    generator->stopReadingNow();
    ASSERT_TRUE(generator->waitForEvent(sim::LineEvent::stoppedReading, 5000));

    // A run's worth of commands: the first write finds the stall, the rest a closed link.
    Clock::time_point start = Clock::now();
    // One failure for 20 writes: the first one waits out the stall and closes the link, and the
    // other 19 find it closed.
    EXPECT_EQ(writeCommands(link, 20), 1);
    long long took = millisSince(start);
    EXPECT_LT(took, 3000) << "the stall bound applies once, not to every command";
    // Half the stall time is the floor, which leaves room for timing error but still fails a write
    // that gave up at once.
    EXPECT_GE(took, DevIO::kStallMs / 2) << "gave up without waiting for the line";
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.failure(), DevIO::Failure::writeStalled);
    EXPECT_TRUE(link.lostInUse());
    const std::string text = link.failureText();
    // rfind with position 0 looks only at the start, so this tests for a prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(text.rfind(generator->path() + ": write stalled", 0), 0u) << text;

    // The port itself is still there: a new identification opens it and stalls in the same way.
    EXPECT_FALSE(identifyOn(link).has_value());
    EXPECT_EQ(link.failure(), DevIO::Failure::writeStalled);
}

// A run's identification gives up a line that stalled at its first stalled write: asking again
// is for a generator that did not answer, and each attempt would wait out a stall of its own.
TEST_F(DevIOWithSim, RunsIdentificationGivesUpAStalledLineAtItsFirstStalledWrite) {
    class CountingLink : public DevIO {
      public:
        // The base class calls its writes through this virtual method, so writes made inside an
        // identification are counted too, and the real result is passed on unchanged.
        int writeDevice(u8* buf, int bufLen) override {
            const int result = DevIO::writeDevice(buf, bufLen);
            if (result != 0) ++failedWrites;
            return result;
        }
        int failedWrites = 0;
    } counting;
    counting.setTraceStream(nullptr);
    counting.setPort(generator->path().c_str());
    // A first identification succeeds, so the stall then meets a line that is in use and not one
    // that failed to open.
    ASSERT_TRUE(identifyOn(counting).has_value());
    generator->stopReadingNow();
    ASSERT_TRUE(generator->waitForEvent(sim::LineEvent::stoppedReading, 5000));

    LinkPort port(counting);
    GeneratorModel model;
    EXPECT_FALSE(port.identify(&model));
    // Asking again after a stall would open the port anew and stall once more, so a repeated
    // attempt would bring this count to 2 or more.
    EXPECT_EQ(counting.failedWrites, 1) << "one stalled write, no attempt after it";
    EXPECT_EQ(counting.failure(), DevIO::Failure::writeStalled);
    // The run identifies twice; the second asks the lost line nothing either.
    EXPECT_FALSE(port.identify(nullptr));
    EXPECT_EQ(counting.failedWrites, 1);
}

TEST_F(DevIOWithSim, TimedFailuresOfTheGeneratorHappenByThemselves) {
    struct Case {
        const char* name;
        sim::Options options;
        sim::LineEvent event;
        DevIO::Failure failure;
    };
    // The two failures show at different points. A generator that stopped reading leaves a port
    // that still opens, so the write stalls; one that hung up leaves nothing to open.
    sim::Options stops{sim::Model{1, 1, 0}, false, {}};
    stops.stopReadingAfter = 0.2;
    sim::Options hangs{sim::Model{1, 1, 0}, false, {}};
    hangs.hangupAfter = 0.2;
    const Case cases[] = {
        {"stop reading", stops, sim::LineEvent::stoppedReading, DevIO::Failure::writeStalled},
        {"hang up", hangs, sim::LineEvent::hungUp, DevIO::Failure::openFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the generator starts, so the measured time includes its start and cannot
        // come out too short. The bound of 150 ms lies somewhat below the 0.2 seconds set above.
        Clock::time_point start = Clock::now();
        startGenerator(c.options);
        ASSERT_TRUE(generator->waitForEvent(c.event, 5000));
        EXPECT_GE(millisSince(start), 150) << "came before its time";
        EXPECT_FALSE(identifyOn(link).has_value());
        EXPECT_EQ(link.failure(), c.failure) << link.failureText();
    }
}

// ---- The line's settings ---------------------------------------------------------------------

TEST(DevIOLineSettings, CloseRestoresTheSettingsFoundAtOpen) {
    OwnPty pty;
    ASSERT_FALSE(pty.slavePath.empty());
    // This descriptor stays open throughout, so the settings can be read while the link is open
    // and after it has closed. It is opened first, ahead of the link's exclusive mode.
    int own = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(own, 0);
    // A cooked terminal at another speed, with parity and flow control: nothing like raw.
    termios known{};
    ASSERT_EQ(tcgetattr(own, &known), 0);
    known.c_iflag |= ICRNL | IXON;
    known.c_oflag |= OPOST | ONLCR;
    known.c_lflag |= ICANON | ECHO | ISIG;
    // The character size is a field of several bits, so it is cleared before CS7 is put in; a
    // plain OR would mix it with the old size.
    known.c_cflag = (known.c_cflag & ~CSIZE) | CS7 | PARENB;
    known.c_cc[VMIN] = 1;
    known.c_cc[VTIME] = 0;
    cfsetispeed(&known, B9600);
    cfsetospeed(&known, B9600);
    ASSERT_EQ(tcsetattr(own, TCSANOW, &known), 0);
    // Read back and not taken from `known`: tcsetattr succeeds when any of the changes was made,
    // so the terminal may hold other values than those asked for.
    termios before{};
    ASSERT_EQ(tcgetattr(own, &before), 0);

    DevIO link;
    link.setPort(pty.slavePath.c_str());
    link.openPort();
    ASSERT_TRUE(link.isOpen()) << link.failureText();
    // Proves that the link did change the line; without this, a link that touched nothing would
    // pass the comparison below.
    termios during{};
    ASSERT_EQ(tcgetattr(own, &during), 0);
    EXPECT_EQ(during.c_lflag & ICANON, 0u) << "the link did not make the line raw";
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));
    link.close();

    termios after{};
    ASSERT_EQ(tcgetattr(own, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    // The control characters hold VMIN and VTIME too, which decide when a read returns, so whoever
    // uses the terminal next needs them back as well.
    EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc));
    ::close(own);
}

// ---- Late and slow answers -------------------------------------------------------------------

struct ReplyTimingCase {
    const char* name;
    // The wait before the first byte of the reply; gapMs is the wait between its bytes. They are
    // separate because a reply can start in time and still break off.
    int delayMs;
    int gapMs;
    bool accepted;
};

class DevIOReplyTiming : public DevIOWithSim,
                         public ::testing::WithParamInterface<ReplyTimingCase> {};

TEST_P(DevIOReplyTiming, RepliesWithinTheReadWindowCountLaterOnesAreNoAnswer) {
    const ReplyTimingCase& c = GetParam();
    sim::Options options{sim::Model{2, 1, 0}, false, {}};
    // With gaps of 3 ms, the 11 bytes take about 30 ms and pass. With gaps of 250 ms the first
    // byte is in time, but the next misses the 100 ms window, so the reply stays incomplete and
    // counts as no answer.
    options.replyDelayMs = c.delayMs;
    options.replyGapMs = c.gapMs;
    startGenerator(options);
    const std::optional<IdentifiedGenerator> answer = identifyOn(link);
    EXPECT_EQ(answer.has_value(), c.accepted) << link.failureText();
    if (answer) {
        EXPECT_EQ(answer->model.model, 2);
        EXPECT_EQ(link.failure(), DevIO::Failure::none);
    } else {
        EXPECT_EQ(link.failure(), DevIO::Failure::noAnswer);
        // Only the start is compared, because an incomplete reply adds to the text how many bytes
        // came.
        const std::string text = link.failureText();
        EXPECT_EQ(text.rfind(generator->path() + ": no answer", 0), 0u) << text;
    }
}

// The read window is 100 ms, restarted by every byte; "late" stays well clear of it.
INSTANTIATE_TEST_SUITE_P(Replies, DevIOReplyTiming,
                         ::testing::Values(ReplyTimingCase{"atOnce", 0, 0, true},
                                           ReplyTimingCase{"slightlyLate", 25, 0, true},
                                           ReplyTimingCase{"byteByByte", 0, 3, true},
                                           ReplyTimingCase{"lateAndByteByByte", 15, 2, true},
                                           ReplyTimingCase{"late", 400, 0, false},
                                           ReplyTimingCase{"gapsLongerThanTheWindow", 0, 250,
                                                           false}),
                         [](const ::testing::TestParamInfo<ReplyTimingCase>& info) {
                             return std::string(info.param.name);
                         });

// A signal's pipe given as the interrupt descriptor ends the wait for the reply at once: with a
// byte in it, even a reply well inside the window is not waited for, and the byte is left for
// its owner. Without one, the identification is as before.
TEST_F(DevIOWithSim, ReadablePipeInterruptsTheIdentification) {
    struct Case {
        const char* name;
        bool silent;
        bool signalled;
        DevIO::Failure failure;
    };
    const Case cases[] = {
        {"late reply, signal waiting", false, true, DevIO::Failure::interrupted},
        {"silent, signal waiting", true, true, DevIO::Failure::interrupted},
        {"late reply, no signal", false, false, DevIO::Failure::none},
        {"silent, no signal", true, false, DevIO::Failure::noAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options{sim::Model{2, 1, 0}, c.silent, {}};
        // 25 ms lies inside the read window, so without a signal this reply is accepted, and only
        // the pipe can be the reason for an interrupted row.
        options.replyDelayMs = 25;
        startGenerator(options);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (c.signalled) {
            // The byte is in the pipe before the identification starts, so the pipe is readable
            // from the first wait on and the result does not depend on timing.
            ASSERT_EQ(write(ends[1], "\x02", 1), 1);
        }
        link.setInterruptFd(ends[0]);
        EXPECT_EQ(identifyOn(link).has_value(), c.failure == DevIO::Failure::none);
        EXPECT_EQ(link.failure(), c.failure) << link.failureText();
        if (c.signalled) {
            EXPECT_EQ(link.failureText(),
                      generator->path() + ": the identification was interrupted");
            EXPECT_FALSE(link.isOpen());
            char left = 0;
            // The link may only look whether the pipe is readable. If it took the byte, the owner
            // of the pipe would miss its signal.
            EXPECT_EQ(read(ends[0], &left, 1), 1) << "the byte is its owner's";
        }
        // Taken back before the pipe is closed, since the system reuses descriptor numbers and the
        // link would otherwise watch whatever gets this number next.
        link.setInterruptFd(-1);
        link.close();
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

// ---- Pacing ----------------------------------------------------------------------------------

// The generator's side depends on how soon its thread and the pseudo-terminal's kernel worker
// run, so the backlog is measured and printed; what is asserted holds on any machine.
TEST_F(DevIOWithSim, PacingHoldsTheWriterToTheLineAndLosesNothing) {
    sim::Options options{sim::Model{1, 1, 0}, false, {}};
    options.paced = true;
    startGenerator(options);
    link.openPort();
    ASSERT_TRUE(link.isOpen());

    // 150 commands of 4 bytes are 600 bytes, about 312 ms of line time, which is long enough for a
    // writer that runs ahead to show.
    constexpr int kCommands = 150;
    constexpr std::size_t kSize = sizeof kCommand;
    const double byteMs = 10.0 / 19.2;  // 10 bits at 19200 baud
    // The lead is given in nanoseconds and turned into milliseconds here, the unit of the other
    // times in this test.
    const double aheadMs = static_cast<double>(line::kWriteAheadNs) / 1e6;
    Bytes sent;
    std::vector<long long> backlog;  // bytes written but not yet received, after each write
    std::vector<double> lineShort;   // how far a write came before the line could take it
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kCommands; ++i) {
        // Each command carries its own number in the last two bytes, so a lost or swapped command
        // shows in the comparison of the received bytes.
        u8 command[kSize] = {'N', 0x00, static_cast<u8>(i >> 8), static_cast<u8>(i)};
        ASSERT_EQ(link.writeDevice(command, kSize), 0);
        const double returnedMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Command i cannot have gone out before the i commands ahead of it left the line, but
        // for the lead that keeps the line busy.
        lineShort.push_back(static_cast<double>(i * kSize) * byteMs - aheadMs - returnedMs);
        sent.insert(sent.end(), command, command + kSize);
        backlog.push_back(static_cast<long long>(sent.size()) -
                          static_cast<long long>(generator->receivedCount()));
    }
    // All bytes have to arrive before they are compared, as the last writes return while their
    // bytes may still be on the way.
    ASSERT_TRUE(generator->waitForBytes(sent.size(), 10000));
    EXPECT_EQ(generator->received(), sent) << "bytes lost or out of order";
    // The largest value is the write that came closest to being early, so one check at or below
    // zero covers all 150.
    const double worstShort = *std::max_element(lineShort.begin(), lineShort.end());
    EXPECT_LE(worstShort, 0.0) << "a write went out before the line was free";

    // Sorted as a copy, then read by position: of 150 values, index 75 is the median and index 135
    // the 90% mark.
    std::vector<long long> sorted = backlog;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "backlog after a write: median %lld, 90%% %lld, worst %lld bytes "
        "(one command is %zu)\n",
        sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back(), kSize);
    // Puts the figures into gtest's report file as well, so runs on different machines can be
    // compared without reading the printed output.
    RecordProperty("backlog_median_bytes", static_cast<int>(sorted[sorted.size() / 2]));
    RecordProperty("backlog_worst_bytes", static_cast<int>(sorted.back()));
}
