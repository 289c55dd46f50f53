// A save that fails loses nothing: the old file stays whole, the edit stays marked as unsaved,
// the current file and the settings stay as they were, and the message names the file and says
// why. The same holds for the settings, the Palm export and the picture export.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "FileSizeLimit.h"
#include "FrameFixture.h"
#include "SmallDisk.h"
#include "timelineview/TimelinePage.h"
#include "window/CommandIds.h"

using Answer = Dialogs::UnsavedAnswer;

namespace {

class SavingTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
    }
    // The window holding the file at `path`, its text changed to `edited`.
    void openEdited(const wxString& path, const wxString& edited) {
        openFrame();
        dialogs.answerFile(path);
        command(ID_Open);
        ASSERT_EQ(peer().document().path(), path);
        peer().editor()->SetValue(edited);
        ASSERT_TRUE(peer().editor()->IsModified());
    }
    // What a failed save must leave: the edit, its mark, the current file, the settings file
    // byte for byte, and one message that names `target` and the reason.
    void expectNothingLost(const wxString& edited, const wxString& current,
                           const wxString& settingsBefore, const wxString& target,
                           const wxString& reason) {
        EXPECT_EQ(peer().editor()->GetValue(), edited);
        EXPECT_TRUE(peer().editor()->IsModified());
        EXPECT_EQ(peer().document().path(), current);
        EXPECT_TRUE(pumpUntil([&] { return frame->GetTitle() == "*" + current + " - Zelt"; }))
            << frame->GetTitle();
        EXPECT_EQ(readFile(settingsFile()), settingsBefore);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text,
                  "The text couldn't be saved.\n\n" + target + ": " + reason);
        // Closing still asks, so the edit can be kept.
        dialogs.answerSaveChanges(Answer::cancel);
        EXPECT_FALSE(frame->Close());
        EXPECT_EQ(dialogs.saveChangesQuestions.size(), 1u);
    }
};

}  // namespace

// The old program stays whole when its new version does not fit.
TEST_F(SavingTest, SaveOntoAFullDiskKeepsTheOldFileAndTheEdit) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no small disk for this test: " << disk.why();
    const wxString path = wxString::FromUTF8(disk.folder()) + "/program.frq";
    const wxString old = "dwell 5\n" + wxString('1', 4085) + "\n";  // 4,094 bytes
    ASSERT_TRUE(wxFFile(path, "w").Write(old));
    openEdited(path, "dwell 5\n" + wxString('2', 4087) + "\n");
    const wxString settingsBefore = readFile(settingsFile());
    disk.fill();

    command(ID_Save);
    EXPECT_EQ(readFile(path), old);
    expectNothingLost(peer().editor()->GetValue(), path, settingsBefore, path,
                      "No space left on device");
}

// The same with a file size limit, which needs no privilege.
TEST_F(SavingTest, SaveBeyondTheFileSizeLimitKeepsTheOldFileAndTheEdit) {
    const wxString path = writeFile("program.frq", "1000\n");
    const wxString edited = "dwell 5\n" + wxString('2', 200) + "\n";
    openEdited(path, edited);
    const wxString settingsBefore = readFile(settingsFile());
    {
        FileSizeLimit limit(100);
        command(ID_Save);
    }
    EXPECT_EQ(readFile(path), "1000\n");
    expectNothingLost(edited, path, settingsBefore, path, "File too large");
}

// Save As to a place that cannot take the file: the old file stays the current one.
TEST_F(SavingTest, SaveAsToAnUnwritablePlaceChangesNeitherTheCurrentFileNorTheSettings) {
    const wxString path = writeFile("program.frq", "1000\n");
    openEdited(path, "2000\n");
    const wxString settingsBefore = readFile(settingsFile());
    const wxString target = dataDir + "/no/such/folder/copy.frq";
    dialogs.answerFile(target);
    command(ID_SaveAs);
    EXPECT_FALSE(wxFileExists(target));
    EXPECT_EQ(readFile(path), "1000\n");
    EXPECT_EQ(peer().document().recentFiles().GetHistoryFile(0), path);
    expectNothingLost("2000\n", path, settingsBefore, target, "No such file or directory");
}

// A program that reached its file but whose settings did not: the program counts as saved, the
// old settings stay whole, and the status bar and a message say so.
TEST_F(SavingTest, SettingsThatCannotBeWrittenAreReportedAndKeptWhole) {
    openFrame();
    const wxString settingsBefore = readFile(settingsFile());
    peer().editor()->SetValue("1000\n");
    const wxString path = dataDir + "/short.frq";
    dialogs.answerFile(path);
    {
        FileSizeLimit limit(10);  // the program fits, the settings do not
        command(ID_SaveAs);
    }
    EXPECT_EQ(readFile(path), "1000\n");
    EXPECT_FALSE(peer().editor()->IsModified());
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
    EXPECT_EQ(peer().statusBarText(0), "config error");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Could not write the settings file " + settingsFile() + ": File too large");
}

// The exports replace their files whole or not at all, and say why when they cannot.
TEST_F(SavingTest, PalmExportThatFailsKeepsTheOldFileAndSaysWhy) {
    const wxString existing = writeFile("old.pdb", "old database");
    openFrame();
    peer().editor()->SetValue(wxString('x', 300));
    const struct {
        wxString path;
        rlim_t limit;
        wxString reason;
    } cases[] = {{dataDir + "/no/such/folder/x.pdb", RLIM_INFINITY, "No such file or directory"},
                 {existing, 100, "File too large"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.ToStdString());
        dialogs.messages.clear();
        dialogs.answerFile(c.path);
        if (wxFileExists(c.path)) dialogs.answerReplace(true);
        {
            FileSizeLimit limit(c.limit);
            command(ID_ExportPalm);
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Could not write " + c.path + "\n\n" + c.reason);
        EXPECT_EQ(peer().statusBarText(0), "Palm file not written: " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(readFile(existing), "old database");
}

TEST_F(SavingTest, PictureExportThatFailsKeepsTheOldPicture) {
    const wxString existing = writeFile("plot.svg", "old picture");
    openFrame();
    peer().editor()->SetValue("dwell 3s\n1000\n");
    ASSERT_TRUE(pumpUntil([this] { return peer().timelinePage()->shownResult() != nullptr; }));
    dialogs.answerFile(existing);
    dialogs.answerReplace(true);
    {
        FileSizeLimit limit(100);
        EXPECT_FALSE(peer().timelinePage()->exportPicture());
    }
    EXPECT_EQ(readFile(existing), "old picture");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Could not write " + existing + "\n\nFile too large");
}
