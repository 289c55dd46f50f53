// zelt --control PATH: another process reads the window's current run and stops it on the
// socket; between runs status says idle. The socket goes with the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <wx/filefn.h>

#include <chrono>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "FrameFixture.h"
#include "LineSocket.h"
#include "StrictJson.h"

namespace {

constexpr int generousMs = 30000;

bool notYet(const Outcome&) {
    return false;
}

class WindowControlTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
    }
    // The answer to `command` once it contains each of `wanted`; empty when it never did.
    std::string answerOnce(RunningChild& child, const std::string& command,
                           const std::vector<std::string>& wanted) {
        std::string answer;
        const auto reached = [&] {
            for (const std::string& part : wanted)
                if (!contains(answer, part)) return false;
            return true;
        };
        waitUntil(
            [&] {
                LineSocket client;
                answer = client.connectTo(socketPath) ? client.ask(command).value_or("") : "";
                return reached();
            },
            std::chrono::milliseconds(generousMs), [&] { child.until(notYet, 20); });
        return reached() ? answer : "";
    }

    TempDir dir;
    const std::string socketPath = dir.file("zelt.sock");
};

}  // namespace

TEST_F(WindowControlTest, StatusAndStopActOnTheWindowsRun) {
    // In its own folder, so that it reads the settings that name the simulated generator.
    const wxString binary = appDir + "/zelt";
    ASSERT_TRUE(wxCopyFile(ZELT_BINARY_DIR "/frontend/zelt", binary));
    ASSERT_EQ(chmod(binary.fn_str(), 0755), 0);
    const wxString program = writeFile("long.frq", "dwell 60\n1000\n2000\n");
    RunningChild child(binary.ToStdString(), {"--control", socketPath, "-r", program.ToStdString()},
                       Streams{});

    // The exact total comes from the window's dry run, which may finish after the run began.
    const std::string playing =
        answerOnce(child, "status", {R"("line":2,)", R"("total_ms":120000})"});
    ASSERT_FALSE(playing.empty()) << child.soFar().out << child.soFar().err;
    JsonValue status;
    std::string error;
    ASSERT_TRUE(readJson(playing, &status, &error)) << error << ": " << playing;
    EXPECT_EQ(status["state"].text, "playing");
    EXPECT_EQ(status["line"].numberText, "2");
    EXPECT_EQ(status["left_ms"].number + status["line_ms"].number, 120000);

    LineSocket client;
    ASSERT_TRUE(client.connectTo(socketPath));
    EXPECT_EQ(client.ask("stop"), R"({"ok":true})");
    EXPECT_FALSE(answerOnce(child, "status", {R"({"ok":true,"state":"idle"})"}).empty());
    EXPECT_EQ(client.ask("pause"), R"({"ok":false,"error":"no run"})");

    kill(child.pid(), SIGTERM);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    struct stat found {};
    EXPECT_NE(lstat(socketPath.c_str(), &found), 0) << "the socket is gone with the window";
}
