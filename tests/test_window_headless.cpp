// The window's units that need no display: the signal bridge on a console event loop of the
// toolkit's base, and the recovery file. The window's own tests (tests/gui/test_window_signals)
// drive them through a real window; these reach them under the sanitizers too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/filename.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "AsOrdinaryUser.h"
#include "BoundedWait.h"
#include "ChildProcess.h"
#include "document/RecoveryFile.h"
#include "ToolkitInit.h"
#include "window/WindowSignals.h"

namespace {

constexpr std::chrono::milliseconds generous{30000};
const char* const recoveryName = "zelt-recovery.frq";
const uid_t nobodyId = 65534;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

mode_t modeOf(const wxString& path) {
    struct stat info {};
    ::stat(path.fn_str(), &info);
    return info.st_mode & 07777;
}

// A console event loop made active for the test, as the window's loop is for the bridge.
class LoopFixture : public ::testing::Test {
  protected:
    void SetUp() override { ensureToolkit(); }

    // Dispatches the loop's events until `done` holds; false after a generous bound.
    bool dispatchUntil(const std::function<bool()>& done) {
        return waitUntil(done, generous, [this] { loop.DispatchTimeout(50); });
    }

    wxConsoleEventLoop loop;
    wxEventLoopActivator active{&loop};
};

using WindowSignalsBridge = LoopFixture;

// Each signal becomes one call with its number, in order, on the loop's thread, also when the
// signal arrives on another thread.
TEST_F(WindowSignalsBridge, EachSignalIsOneCallOnTheLoopsThread) {
    std::vector<int> calls;
    std::vector<std::thread::id> threads;
    WindowSignals bridge([&](int number) {
        calls.push_back(number);
        threads.push_back(std::this_thread::get_id());
    });
    ASSERT_TRUE(bridge.installed());
    raise(SIGTERM);
    raise(SIGINT);
    std::thread other([] { kill(getpid(), SIGHUP); });
    other.join();
    ASSERT_TRUE(dispatchUntil([&] { return calls.size() >= 3; }));
    EXPECT_EQ(calls, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A hang-up ignored when the bridge was made (nohup) stays ignored; the dispositions the bridge
// found come back when it goes.
TEST_F(WindowSignalsBridge, IgnoredHangUpStaysIgnoredAndDispositionsComeBack) {
    struct sigaction ignore {
    }, hangUpBefore{}, terminateBefore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &hangUpBefore);
    sigaction(SIGTERM, nullptr, &terminateBefore);
    {
        WindowSignals bridge([](int) {});
        ASSERT_TRUE(bridge.installed());
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, terminateBefore.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, terminateBefore.sa_handler);
    sigaction(SIGHUP, &hangUpBefore, nullptr);
}

// What a signal made the window keep comes back as it was, with the file it belongs to; a file
// that is not a recovery file is not offered.
TEST(RecoveryFileUnit, KeepsReadsAndDiscards) {
    ensureToolkit();
    TempDir dir;
    const RecoveryFile recovery(wxString::FromUTF8(dir.file("zelt.cfg")));
    RecoveryFile::Contents kept{wxString::FromUTF8("dwell 5s\n1000 # \xC3\xA4\n"),
                                wxString::FromUTF8(dir.file("morning.frq"))};
    wxString problem;
    ASSERT_TRUE(recovery.keep(kept, problem)) << problem;
    RecoveryFile::Contents read;
    ASSERT_TRUE(recovery.read(read, problem)) << problem;
    EXPECT_EQ(read.text, kept.text);
    EXPECT_EQ(read.origin, kept.origin);
    EXPECT_EQ(modeOf(recovery.path()), 0600) << "the edits are the user's to read";
    recovery.discard();
    EXPECT_FALSE(recovery.read(read, problem));
    EXPECT_EQ(problem, "") << "no file is nothing to complain about";

    dir.write(recoveryName, "dwell 1\n1000\n");
    EXPECT_FALSE(recovery.read(read, problem)) << "a program without the recovery line";
}

// Bytes that are not UTF-8 (a program from another system), and NULs, come back as Latin-1
// characters, every one of them.
TEST(RecoveryFileUnit, TextThatIsNotUtf8ComesBackWhole) {
    ensureToolkit();
    TempDir dir;
    const RecoveryFile recovery(wxString::FromUTF8(dir.file("zelt.cfg")));
    dir.write(recoveryName,
              "# zelt recovery: /p/a.frq\n1000 # caf\xE9\n" + std::string(1, '\0') + "\n2000\n");
    RecoveryFile::Contents read;
    wxString problem;
    ASSERT_TRUE(recovery.read(read, problem)) << problem;
    EXPECT_EQ(read.origin, "/p/a.frq");
    EXPECT_EQ(read.text, wxString(L"1000 # caf\u00E9\n") + wxUniChar(0) + "\n2000\n");
}

// A symbolic link planted at the recovery file's name is replaced, never written through, and
// never read; so is a file that another user owns (only root can plant one in its own folder).
class RecoveryFilePrivacy : public ::testing::Test {
  protected:
    void SetUp() override { ensureToolkit(); }
    TempDir dir;
    const RecoveryFile recovery{wxString::FromUTF8(dir.file("zelt.cfg"))};
    const std::string name = dir.file(recoveryName);
    const RecoveryFile::Contents kept{"dwell 5s\n1000\n", ""};
    const std::string keptBytes = "# zelt recovery:\ndwell 5s\n1000\n";
};

TEST_F(RecoveryFilePrivacy, APlantedLinkIsReplacedNeverFollowed) {
    const std::string victim = dir.write("victim", "precious\n");
    ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
    wxString problem;
    EXPECT_TRUE(recovery.keep(kept, problem)) << problem;
    EXPECT_EQ(readAll(victim), "precious\n");
    EXPECT_FALSE(isLink(name));
    EXPECT_EQ(readAll(name), keptBytes);

    // A link to a recovery file elsewhere is not believed, and stays for the user to look at.
    const std::string elsewhere = dir.write("elsewhere", keptBytes);
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), name.c_str()), 0);
    RecoveryFile::Contents read;
    EXPECT_FALSE(recovery.read(read, problem));
    EXPECT_EQ(problem.utf8_string(), "cannot read '" + name + "': it is a symbolic link");
    EXPECT_TRUE(isLink(name));
}

TEST_F(RecoveryFilePrivacy, AFileAnotherUserOwnsIsReplacedNeverWrittenIntoNorRead) {
    if (::geteuid() != 0) {
        EXPECT_FALSE(::chown(dir.path.c_str(), 0, 0) == 0) << "only root can plant another's file";
        return;
    }
    dir.write(recoveryName, keptBytes);
    ASSERT_EQ(::chown(name.c_str(), nobodyId, nobodyId), 0);
    RecoveryFile::Contents read;
    wxString problem;
    EXPECT_FALSE(recovery.read(read, problem));
    EXPECT_EQ(problem.utf8_string(), "cannot read '" + name + "': it belongs to another user");
    EXPECT_TRUE(wxFileExists(recovery.path())) << "refused, and kept";

    EXPECT_TRUE(recovery.keep({"2000\n", ""}, problem)) << problem;
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u) << "the new file is the writer's own";
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readAll(name), "# zelt recovery:\n2000\n");
}

// A settings folder that someone else owns, or that others may write, holds no kept edits: they
// could put anything at the name between any check and the write.
TEST_F(RecoveryFilePrivacy, AFolderThatIsNotTheUsersAloneIsRefused) {
    struct Case {
        const char* what;
        mode_t mode;
        bool givenAway;  // owned by another user: root gives it to nobody; others use root's "/"
        const char* reason;
    };
    const Case cases[] = {
        {"group may write", 0770, false, " may be written by other users"},
        {"others may write", 0703, false, " may be written by other users"},
        {"another user's", 0700, true, " belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        std::string path = folder.file("zelt.cfg");
        if (c.givenAway && ::geteuid() == 0)
            ASSERT_EQ(::chown(folder.path.c_str(), nobodyId, nobodyId), 0);
        else if (c.givenAway)
            path = "/zelt.cfg";
        ASSERT_EQ(::chmod(folder.path.c_str(), c.mode), 0);
        const RecoveryFile there(wxString::FromUTF8(path));
        const std::string folderName = path.substr(0, path.rfind('/'));
        wxString problem;
        EXPECT_FALSE(there.keep(kept, problem));
        EXPECT_EQ(problem.utf8_string(), (folderName.empty() ? "/" : folderName) + c.reason);
        EXPECT_FALSE(wxFileName::Exists(there.path(), wxFILE_EXISTS_ANY | wxFILE_EXISTS_SYMLINK))
            << "nothing written";
        if (::geteuid() == 0) {
            // One the writer may write but should not: refused to read as well.
            ASSERT_EQ(::chmod(folder.path.c_str(), 0700), 0);
            folder.write(recoveryName, keptBytes);
            ASSERT_EQ(::chmod(folder.path.c_str(), c.mode), 0);
            RecoveryFile::Contents read;
            EXPECT_FALSE(there.read(read, problem));
            EXPECT_TRUE(wxFileExists(there.path())) << "refused, and kept";
        }
    }
}

// The cases above once more as an ordinary user, to whom permissions apply.
TEST(RecoveryFileAsUser, EveryCaseHoldsForAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "already an ordinary user: the tests above are the proof";
    EXPECT_TRUE(passedAsNobody(runAsNobody("RecoveryFilePrivacy.*:RecoveryFileUnit.*")));
}

}  // namespace
