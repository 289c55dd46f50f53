// SIGTERM, SIGINT and SIGHUP to the window (a logout, a shutdown, `kill`, Ctrl-C in its
// terminal) end it as its close box does, without a question: a run stops with the resting
// sequence, and unsaved edits are kept for the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "FrameFixture.h"
#include "dialogs/EndableMessageBox.h"
#include "dialogs/ModalDialogs.h"
#include "document/RecoveryFile.h"
#include "editor/ProgramEditor.h"
#include "settings/Settings.h"
#include "window/CommandIds.h"
#include "window/WindowSignals.h"

namespace {

// What this process writes to standard error while it lives (a short text: a pipe's worth).
class StandardErrorCapture {
  public:
    StandardErrorCapture() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        if (pipe(ends) == 0) dup2(ends[1], STDERR_FILENO);
    }
    ~StandardErrorCapture() { finish(); }
    std::string finish() {
        if (saved < 0) return text;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
        close(ends[1]);
        char buffer[512];
        ssize_t got;
        while ((got = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
        close(ends[0]);
        return text;
    }

  private:
    int saved = -1;
    int ends[2] = {-1, -1};
    std::string text;
};

using Label = DisplayTarget::Label;
const char* const longProgram = "dwell 60\n1000\n2000\n";

class WindowSignalsTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
    }
    // The last four commands the generator decoded are the resting sequence (reset frame
    // first, offset last); its bytes may still be on their way when the window has gone.
    bool restingSequenceArrived() const {
        const std::vector<sim::Command> sent =
            sim::decodeAll(generator->received(), sim::Model{1, 1, 0});
        return sent.size() >= 4 && sent[sent.size() - 4].kind == sim::Command::Kind::reset &&
               sent.back().kind == sim::Command::Kind::offset;
    }
    bool waitForRestingSequence() {
        return waitUntil([this] { return restingSequenceArrived(); }, std::chrono::seconds(20),
                         [this] { generator->waitForBytes(generator->received().size() + 1, 50); });
    }
    // The program's first frequency (a nonzero tuning word on channel A) reached the generator.
    bool playing() const {
        for (const sim::Command& cmd : sim::decodeAll(
                 sim::afterLastIdentification(generator->received()), sim::Model{1, 1, 0}))
            if (cmd.kind == sim::Command::Kind::freqA && cmd.value != 0) return true;
        return false;
    }
    RecoveryFile recovery() const { return RecoveryFile(settingsFile()); }
};

}  // namespace

// The real program, started with -r in its own folder: each signal ends it with the resting
// sequence on the wire and 128 + the signal's number.
TEST_F(WindowSignalsTest, EachSignalStopsARunWithTheRestingSequenceAndEndsTheWindow) {
    const wxString binary = appDir + "/zelt";
    ASSERT_TRUE(wxCopyFile(ZELT_BINARY_DIR "/frontend/zelt", binary));
    ASSERT_EQ(chmod(binary.fn_str(), 0755), 0);
    const wxString program = writeFile("long.frq", longProgram);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        generator->clearReceived();
        RunningChild child(binary.ToStdString(), {"-r", program.ToStdString()}, Streams{});
        ASSERT_TRUE(child.until([this](const Outcome&) { return playing(); }, 30000))
            << child.soFar().out << child.soFar().err << sim::hex(generator->received());
        kill(child.pid(), number);
        const Outcome result = child.finish(30000);
        EXPECT_EQ(result.status, 128 + number) << result.err;
        EXPECT_TRUE(waitForRestingSequence()) << sim::hex(generator->received());
    }
}

// A window.ini that does not parse is set aside with a note, and the window comes up at its
// default place without a box that would keep it from ending: SIGTERM ends it at once.
TEST_F(WindowSignalsTest, ABrokenPlacementFileIsSetAsideAndASignalStillEndsTheWindow) {
    writeSettings({});
    const wxString placement = configHome + "/zelt/window.ini";
    { std::ofstream(placement.utf8_string()) << "garbage\n"; }
    const std::string note = "zelt: " + placement.utf8_string() + " was set aside as " +
                             placement.utf8_string() +
                             ".broken and the window takes its default place: ";
    RunningChild child(ZELT_BINARY_DIR "/frontend/zelt", {}, Streams{});
    ASSERT_TRUE(child.until(
        [&](const Outcome& soFar) { return soFar.err.find(note) != std::string::npos; }, 30000))
        << child.soFar().err;
    kill(child.pid(), SIGTERM);
    const Outcome result = child.finish(30000);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    EXPECT_EQ(readFile(placement + ".broken"), "garbage\n");
    EXPECT_NE(
        result.err.find(note + "file '" + placement.utf8_string() + "', line 1: '=' expected."),
        std::string::npos)
        << "the note says why: " << result.err;
}

// Once the program is ending, a message for the toolkit's log opens no box that would hold it
// up: it goes to standard error.
TEST_F(WindowSignalsTest, WhileEndingLogMessagesGoToStandardErrorNotIntoABox) {
    EndableLogGui log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    log.toStandardError();
    bool boxOpened = false;
    // Runs in the box's own loop if one opens, and ends it.
    wxTheApp->CallAfter([&boxOpened] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                boxOpened = true;
        endModalDialogs();
    });
    StandardErrorCapture captured;
    wxLogError("the help book is gone");
    log.Flush();
    const std::string err = captured.finish();
    wxLog::SetActiveTarget(previous);
    pumpFor(50);
    EXPECT_FALSE(boxOpened);
    EXPECT_EQ(err, "zelt: the help book is gone\n");
}

// In this process: a signal during a run, with edits never saved. The edits go to the recovery
// file with the file they belong to, and the next start offers them back as unsaved edits.
TEST_F(WindowSignalsTest, UnsavedEditsAreKeptAndOfferedAtTheNextStart) {
    const wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    dialogs.answerFile(path);
    command(ID_Open);
    peer().editor()->SetValue(longProgram);
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, "Chan A frequency: 1000.00 HZ"));
    {
        WindowSignals signals([this](int) {
            if (frame) frame->endWithoutAsking();
        });
        ASSERT_TRUE(signals.installed());
        raise(SIGTERM);
        EXPECT_TRUE(pumpUntil([this] { return !frame; }, 30000));
    }
    EXPECT_TRUE(waitForRestingSequence());
    EXPECT_TRUE(dialogs.saveChangesQuestions.empty());
    EXPECT_EQ(readFile(path), "1000\n");
    RecoveryFile::Contents kept;
    wxString problem;
    ASSERT_TRUE(recovery().read(kept, problem)) << problem;
    EXPECT_EQ(kept.text, longProgram);
    EXPECT_EQ(kept.origin, path);

    dialogs.answerYesNo(true);
    openFrame();
    ASSERT_EQ(dialogs.yesNoQuestions.size(), 1u);
    EXPECT_EQ(dialogs.yesNoQuestions[0].text,
              "Zelt was ended while the program \"tones.frq\" had unsaved changes, which were "
              "kept.\n\nRestore them?");
    EXPECT_EQ(peer().editor()->GetValue(), longProgram);
    EXPECT_TRUE(peer().editor()->IsModified());
    EXPECT_EQ(peer().document().path(), path);
    EXPECT_TRUE(pumpUntil([&] { return frame->GetTitle() == "*" + path + " - Zelt"; }));
    EXPECT_FALSE(wxFileExists(recovery().path()));
    peer().editor()->DiscardEdits();
    closeFrame();
}

// Kept bytes that are not UTF-8, with a NUL among them, come back whole as unsaved edits (each
// byte a Latin-1 character); the recovery file goes only once the editor holds them.
TEST_F(WindowSignalsTest, KeptTextThatIsNotUtf8IsRestoredWhole) {
    const wxString path = writeFile("tones.frq", "1000\n");
    wxString problem;
    ASSERT_TRUE(recovery().keep({"placeholder", path}, problem)) << problem;
    const std::string firstLine = "# zelt recovery: " + path.utf8_string() + "\n";
    const std::string keptBytes = "1000 # caf\xE9\n" + std::string(1, '\0') + "\n2000\n";
    {
        std::ofstream file(recovery().path().utf8_string(), std::ios::binary | std::ios::trunc);
        file << firstLine << keptBytes;
    }
    dialogs.answerYesNo(true);
    openFrame();
    ASSERT_EQ(dialogs.yesNoQuestions.size(), 1u);
    ProgramEditor* editor = peer().editor();
    const std::string expected = "1000 # caf\xC3\xA9\n" + std::string(1, '\0') + "\n2000\n";
    ASSERT_EQ(static_cast<std::size_t>(editor->GetTextLength()), expected.size());
    EXPECT_EQ(std::string(editor->GetTextRaw().data(), expected.size()), expected);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(pumpUntil([&] { return frame->GetTitle() == "*" + path + " - Zelt"; }))
        << frame->GetTitle();
    EXPECT_FALSE(wxFileExists(recovery().path()));
    editor->DiscardEdits();
    closeFrame();
}

// A link planted at the recovery file's name is not followed at the start: nothing is offered,
// the user is told why, and the link stays for them to look at.
TEST_F(WindowSignalsTest, APlantedRecoveryLinkIsNotOfferedAndTheUserLearnsWhy) {
    const wxString elsewhere = writeFile("elsewhere.frq", "# zelt recovery:\n2000\n");
    wxString problem;
    ASSERT_TRUE(recovery().keep({"placeholder", ""}, problem)) << problem;
    ASSERT_TRUE(wxRemoveFile(recovery().path()));
    ASSERT_EQ(symlink(elsewhere.fn_str(), recovery().path().fn_str()), 0);
    openFrame();
    EXPECT_TRUE(dialogs.yesNoQuestions.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The unsaved changes kept in " + recovery().path() +
                  " were not restored: cannot read '" + recovery().path() +
                  "': it is a symbolic link.\n\nThe file is left as it is.");
    EXPECT_EQ(peer().editor()->GetValue(), "");
    EXPECT_TRUE(wxFileName::Exists(recovery().path(), wxFILE_EXISTS_SYMLINK));
    closeFrame();
}

// Declined, the kept edits are gone and the remembered file opens as usual; without edits
// nothing is kept, and nothing is asked at the next start.
TEST_F(WindowSignalsTest, DeclinedOrNothingToKeepLeavesNoRecoveryFile) {
    const wxString path = writeFile("tones.frq", "1000\n");
    wxString problem;
    ASSERT_TRUE(recovery().keep({"2000\n", path}, problem)) << problem;
    writeSettings({{"path", path}});
    dialogs.answerYesNo(false);
    openFrame();
    EXPECT_EQ(dialogs.yesNoQuestions.size(), 1u);
    EXPECT_EQ(peer().editor()->GetValue(), "1000\n");
    EXPECT_FALSE(peer().editor()->IsModified());
    EXPECT_FALSE(wxFileExists(recovery().path()));

    frame->endWithoutAsking();
    EXPECT_TRUE(pumpUntil([this] { return !frame; }, 30000));
    EXPECT_FALSE(wxFileExists(recovery().path()));
    openFrame();
    EXPECT_EQ(dialogs.yesNoQuestions.size(), 1u);
    closeFrame();
}
