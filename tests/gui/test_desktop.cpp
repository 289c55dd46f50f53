// The window on a desktop: under a window manager, driven by key presses through the X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/fdrepdlg.h>
#include <wx/ffile.h>
#include <wx/menu.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "window/CommandIds.h"
#include "Desktop.h"
#include "FrameFixture.h"

using Label = DisplayTarget::Label;

namespace {

const wxString statusCaption = "Status          : ";

class DesktopTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(desktop::windowManagerRunning())
            << "these tests need a window manager: scripts/with-display.sh --window-manager";
    }

    // Opens the window and makes it the one the keyboard reaches.
    void openActiveFrame() {
        openFrame();
        ASSERT_TRUE(desktop::activate(*frame));
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            ++menusOpened;
            event.Skip();
        });
    }

    int menusOpened = 0;
};

// Runs a shell command; true when it exits with status 0.
bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Runs a window search until it succeeds: xdotool gives up on an X error when a window of
// another program goes away while it walks the window tree. False after timeoutMs.
bool searchUntilFound(const std::string& command, int timeoutMs = 20000) {
    return waitUntil([&] { return shell("timeout 5 " + command + " 2>/dev/null"); },
                     std::chrono::milliseconds(timeoutMs),
                     sleepStep(std::chrono::milliseconds(100)));
}

// Waits for the child to end, with a bound; one that is still there is killed, so a hang fails
// the test instead of blocking the suite.
bool endsWithin(pid_t child, int& status, std::chrono::seconds bound = std::chrono::seconds(30)) {
    const bool ended = waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, bound,
                                 sleepStep(std::chrono::milliseconds(50)));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return ended;
}

}  // namespace

TEST_F(DesktopTest, AltHHoldsAndReleasesDuringARunWithoutOpeningTheHelpMenu) {
    startGenerator();
    openActiveFrame();
    peer().editor()->SetValue("dwell 60000\n1000\n2000\n");
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, "Chan A frequency: 1000.00 HZ"));
    ASSERT_TRUE(desktop::activate(*frame));

    desktop::pressKey('H', wxMOD_ALT);
    EXPECT_TRUE(waitForLabel(Label::status, statusCaption + "Hold"));
    desktop::pressKey('H', wxMOD_ALT);
    EXPECT_TRUE(waitForLabel(Label::status, statusCaption + "Running"));
    EXPECT_EQ(menusOpened, 0);
    EXPECT_TRUE(peer().running());
}

// The keys desktop programs share reach their commands from the editor.
TEST_F(DesktopTest, TheUsualKeysReachTheirCommands) {
    openActiveFrame();
    struct Case {
        int key;
        int modifiers;
        const char* fileDialog;  // the file dialog the key opens
    };
    const Case fileKeys[] = {
        {'O', wxMOD_CONTROL, "Open a program file"},
        {'S', wxMOD_CONTROL, "Save program file"},
        {'S', wxMOD_CONTROL | wxMOD_SHIFT, "Save program file"},
    };
    for (const Case& c : fileKeys) {
        const std::size_t asked = dialogs.fileRequests.size();
        desktop::pressKey(c.key, c.modifiers);
        ASSERT_TRUE(pumpUntil([&] { return dialogs.fileRequests.size() > asked; })) << c.fileDialog;
        EXPECT_EQ(dialogs.fileRequests.back().message, c.fileDialog);
    }

    peer().editor()->SetValue("1000\n");
    desktop::pressKey('N', wxMOD_CONTROL);  // asks about the edited program; cancelled
    ASSERT_TRUE(pumpUntil([&] { return dialogs.saveChangesQuestions.size() == 1; }));
    desktop::pressKey('G', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return dialogs.lineQuestions.size() == 1; }));

    peer().editor()->AppendText("2000\n");
    desktop::pressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return peer().editor()->GetValue() == "1000\n"; }));
    desktop::pressKey('Y', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return peer().editor()->GetValue() == "1000\n2000\n"; }));
    desktop::pressKey('Z', wxMOD_CONTROL);
    desktop::pressKey('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(pumpUntil([&] { return peer().editor()->GetValue() == "1000\n2000\n"; }));

    const int zoom = peer().editor()->GetZoom();
    desktop::pressKey('=', wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([&] { return peer().editor()->GetZoom() == zoom + 1; }));
    desktop::pressKey('-', wxMOD_CONTROL);
    desktop::pressKey('-', wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([&] { return peer().editor()->GetZoom() == zoom - 1; }));

    // F3 before any search opens Find; the dialog then has the keyboard.
    auto findDialog = [this]() -> wxFindReplaceDialog* {
        for (wxWindow* child : frame->GetChildren())
            if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(child))
                if (dialog->IsShown()) return dialog;
        return nullptr;
    };
    struct DialogKey {
        int key;
        int modifiers;
        const char* title;
    };
    const DialogKey dialogKeys[] = {
        {WXK_F3, 0, "Find"}, {'F', wxMOD_CONTROL, "Find"}, {'H', wxMOD_CONTROL, "Replace"}};
    for (const auto& [key, modifiers, title] : dialogKeys) {
        ASSERT_TRUE(desktop::activate(*frame));
        desktop::pressKey(key, modifiers);
        ASSERT_TRUE(pumpUntil([&] { return findDialog() != nullptr; })) << title;
        EXPECT_EQ(findDialog()->GetTitle(), title);
        findDialog()->Close();
        ASSERT_TRUE(pumpUntil([&] { return findDialog() == nullptr; })) << title;
    }

    peer().editor()->DiscardEdits();
    ASSERT_TRUE(desktop::activate(*frame));
    desktop::pressKey('Q', wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([this] { return !frame; }));
    EXPECT_EQ(menusOpened, 0);
}

TEST_F(DesktopTest, EscapeClosesTheHelpWindow) {
    openActiveFrame();
    desktop::pressKey(WXK_F1);
    wxWindow* help = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        help = peer().help().GetFrame();
        return help != nullptr && help->IsShown();
    }));
    ASSERT_TRUE(desktop::activate(*static_cast<wxTopLevelWindow*>(help)));
    desktop::pressKey(WXK_ESCAPE);
    EXPECT_TRUE(pumpUntil([this] {
        wxWindow* shown = peer().help().GetFrame();
        return shown == nullptr || !shown->IsShown();
    }));
    EXPECT_TRUE(frame);
}

TEST_F(DesktopTest, F1OpensTheHelpBook) {
    openActiveFrame();
    desktop::pressKey(WXK_F1);
    ASSERT_TRUE(pumpUntil([this] {
        return peer().help().GetFrame() != nullptr && peer().help().GetFrame()->IsShown();
    }));
    EXPECT_EQ(menusOpened, 0);
}

TEST_F(DesktopTest, F10OpensTheMenuBar) {
    openActiveFrame();
    desktop::pressKey(WXK_F10);
    EXPECT_TRUE(pumpUntil([this] { return menusOpened > 0; }));
    desktop::pressKey(WXK_ESCAPE);
}

// The real program: its standard error stays free of GTK's complaints from start to Help.
TEST_F(DesktopTest, StartAndHelpPrintNoGtkCriticalWarnings) {
    const wxString program = appDir + "/zelt";
    ASSERT_TRUE(shell(
        ("cp '" + wxString(ZELT_BINARY_DIR) + "/frontend/zelt' '" + program + "'").ToStdString()));
    writeSettings({{"port", "COM1"}});
    const std::string errors = (dataDir + "/stderr.txt").ToStdString();

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The help book of the source tree, which the program finds from its working folder.
        if (chdir(ZELT_SOURCE_DIR) != 0 || !freopen(errors.c_str(), "w", stderr)) _exit(127);
        execl(program.mb_str(), "zelt", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The windows of this process are called Zelt too.
    const std::string ofChild = " --onlyvisible --pid " + std::to_string(child);
    const bool started = searchUntilFound("xdotool search --sync" + ofChild +
                                          " --name '^Zelt$' windowactivate --sync");
    const bool helpShown =
        started && shell("xdotool key F1") &&
        searchUntilFound("xdotool search --sync" + ofChild + " --name 'Zelt Help' >/dev/null");
    kill(child, SIGTERM);
    int status = 0;
    EXPECT_TRUE(endsWithin(child, status));
    EXPECT_TRUE(started);
    EXPECT_TRUE(helpShown);

    std::ifstream file(errors);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("CRITICAL"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("Gtk-WARNING"), std::string::npos) << text.str();
}

namespace {

// The real program, copied beside the test's settings, with its standard output and error in
// files; killed when the test ends.
class RealProgram : public FrameFixture {
  protected:
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        FrameFixture::TearDown();
    }

    void start(const std::vector<std::string>& args) {
        const wxString program = appDir + "/zelt";
        ASSERT_TRUE(shell(("cp '" + wxString(ZELT_BINARY_DIR) + "/frontend/zelt' '" + program + "'")
                              .ToStdString()));
        std::vector<std::string> argv = {"zelt"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        const std::string exe = program.ToStdString();
        const std::string out = outFile(), err = (dataDir + "/stderr.txt").ToStdString();
        child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(127);
            execv(exe.c_str(), pointers.data());
            _exit(127);
        }
    }

    // True once a window of the program has exactly this title.
    bool windowTitled(const std::string& title) {
        return searchUntilFound("xdotool search --sync --onlyvisible --pid " +
                                std::to_string(child) + " --name '^" + title + "$' >/dev/null");
    }

    std::string outFile() const { return (dataDir + "/stdout.txt").ToStdString(); }
    std::string output() const {
        std::ifstream file(outFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    pid_t child = -1;
};

}  // namespace

// What a file manager does with a .frq file: "zelt %f".
TEST_F(RealProgram, AFileGivenOnTheCommandLineIsOpened) {
    writeSettings({{"port", "COM1"}});
    const wxString file = writeFile("desk.frq", "dwell 1\n1000\n");
    start({file.ToStdString()});
    EXPECT_TRUE(windowTitled(file.ToStdString() + " - Zelt"));
}

// The identification's trace goes to the standard output only with --verbose. Each run
// identifies the generator twice (the window, then the engine), one after the other, so once
// the simulator has seen the second request the first exchange's lines are out, if any.
TEST_F(RealProgram, TheIdentificationTraceOnlyWithVerbose) {
    for (const bool verbose : {false, true}) {
        startGenerator();
        const wxString file = writeFile("trace.frq", "dwell 60\n1000\n");
        std::vector<std::string> args = {"-r", file.ToStdString()};
        if (verbose) args.push_back("--verbose");
        start(args);
        ASSERT_TRUE(pumpUntil([this] { return identificationRequests() >= 2; }, 20000));
        if (verbose) {
            EXPECT_TRUE(pumpUntil([this] { return contains(output(), "KMT ok\n"); }, 10000));
            EXPECT_TRUE(contains(output(), "sent x ok\nread 11 ok\nKMT ok\n")) << output();
        } else {
            EXPECT_EQ(output(), "");
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        child = -1;
    }
}

// A signal while the window is still being made, here at the first start's port question:
// the question ends as if cancelled and the program ends with 128 + the signal's number.
TEST_F(DesktopTest, SignalDuringThePortQuestionAtStartEndsTheProgram) {
    const wxString program = appDir + "/zelt";
    ASSERT_TRUE(shell(
        ("cp '" + wxString(ZELT_BINARY_DIR) + "/frontend/zelt' '" + program + "'").ToStdString()));
    writeSettings({{"filename", ""}});  // no port stored: the start asks for one

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        execl(program.mb_str(), "zelt", static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool asked =
        searchUntilFound("xdotool search --sync --onlyvisible --pid " + std::to_string(child) +
                         " --name '^Select Serial Port$' >/dev/null");
    kill(child, SIGTERM);
    int status = 0;
    const bool ended = endsWithin(child, status);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// A signal while a message box waits for its answer, here the toolkit's error box for a file
// that cannot be loaded: the box ends as if cancelled and the program ends with 128 + the
// signal's number, without anyone pressing OK.
TEST_F(RealProgram, ASignalEndsTheProgramUnderAnOpenMessageBox) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        writeSettings({{"port", "COM1"}});
        start({(dataDir + "/no such program.frq").ToStdString()});
        ASSERT_TRUE(windowTitled("Zelt Error")) << signal;
        kill(child, signal);
        int status = 0;
        ASSERT_TRUE(endsWithin(child, status)) << signal;
        child = -1;
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
}
