// Edited programs are never lost without a question; Save As names and replaces files with
// care; oversized files are refused.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <functional>

#include "FrameFixture.h"
#include "LogCapture.h"
#include "document/ProgramFile.h"
#include "window/CommandIds.h"

using Answer = Dialogs::UnsavedAnswer;

namespace {

// Each test starts from a settings file that holds a port and opens its own window. Dialog answers
// are queued before the command that needs them, since the dialog is asked for while the command
// runs. Tests needing other settings write them before openFrame.
class FilesTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
    }
    // Changes the program as typing does: the editor counts it as modified.
    void typeProgram(const wxString& text) {
        // The styled editor counts a changed text as an edit until it is saved or loaded.
        peer().editor()->SetValue(text);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // an unmodified editor.
        ASSERT_TRUE(peer().editor()->IsModified());
    }
    // A window holding `name` ("1000\n") from the data directory, edited to "2000\n".
    wxString openEdited(const wxString& name) {
        // The file keeps "1000\n" while the editor holds "2000\n", so a later look at the file
        // tells whether a save took place.
        wxString path = writeFile(name, "1000\n");
        openFrame();
        dialogs.answerFile(path);
        command(ID_Open);
        typeProgram("2000\n");
        return path;
    }
    // The title is polled while events are pumped, so a change that comes only after the command
    // has returned is still seen.
    bool waitForTitle(const wxString& title) {
        return pumpUntil([&] { return frame->GetTitle() == title; }, 5000);
    }
};

}  // namespace

// Every way of replacing or closing an edited program asks first; Save keeps the edit in its
// file, Discard drops it, Cancel leaves everything as it was.
TEST_F(FilesTest, EditedProgramIsSavedDiscardedOrKeptAsTheQuestionIsAnswered) {
    enum class Kind { newProgram, open, recent, exitCommand, closeBox };
    const std::pair<Kind, const char*> commands[] = {{Kind::newProgram, "New"},
                                                     {Kind::open, "Open"},
                                                     {Kind::recent, "a recent file"},
                                                     {Kind::exitCommand, "Exit"},
                                                     {Kind::closeBox, "close box"}};
    // Save and Discard both let the command go on; they differ only in what the file holds
    // afterwards. Cancel alone stops it.
    const std::pair<Answer, const char*> answers[] = {
        {Answer::save, "Save"}, {Answer::discard, "Discard"}, {Answer::cancel, "Cancel"}};
    const wxString other = writeFile("other.frq", "3000\n");
    // Five commands times three answers give fifteen rounds, each with its own window, file and
    // settings, so no round builds on the one before.
    for (const auto& [kind, commandName] : commands) {
        for (const auto& [answer, answerName] : answers) {
            SCOPED_TRACE(wxString::Format("%s answered %s", commandName, answerName).ToStdString());
            // Fresh dialogs drop the questions already recorded and any answer left unused, so the
            // count of exactly one question below holds for this round alone.
            dialogs = ScriptedDialogs();
            wxRemoveFile(settingsFile());
            // The other file starts as the only recent one. Opening tones.frq then goes in front
            // of it, which is why the recent-file command below uses the second entry.
            writeSettings({{"port", "COM1"}, {"recent/file1", other}});
            const wxString path = openEdited("tones.frq");  // the second recent file now
            dialogs.answerSaveChanges(answer);
            // Only Open shows a file dialog here. Saving needs none, because tones.frq already has
            // its path.
            if (kind == Kind::open) dialogs.answerFile(other);

            bool closeAllowed = true;
            switch (kind) {
                case Kind::newProgram:
                    command(ID_New);
                    break;
                case Kind::open:
                    command(ID_Open);
                    break;
                case Kind::recent:
                    command(wxID_FILE2);
                    break;
                case Kind::exitCommand:
                    command(ID_Quit);
                    break;
                case Kind::closeBox:
                    // Close returns false when the window vetoes the close event, which is how
                    // Cancel shows itself to the caller.
                    closeAllowed = frame->Close();
                    break;
            }

            // A fatal check, because the next line reads element 0 and must not run on an empty
            // list.
            ASSERT_EQ(dialogs.saveChangesQuestions.size(), 1u);
            EXPECT_EQ(dialogs.saveChangesQuestions[0], "tones.frq");
            // Only Save may change the file: Discard and Cancel both leave the "1000\n" that
            // openEdited wrote.
            EXPECT_EQ(readFile(path), answer == Answer::save ? "2000\n" : "1000\n");
            const bool goesOn = answer != Answer::cancel;
            switch (kind) {
                case Kind::newProgram:
                    EXPECT_EQ(peer().editor()->GetValue(), goesOn ? "" : "2000\n");
                    break;
                case Kind::open:
                case Kind::recent:
                    EXPECT_EQ(peer().editor()->GetValue(), goesOn ? "3000\n" : "2000\n");
                    EXPECT_EQ(peer().document().path(), goesOn ? other : path);
                    break;
                case Kind::exitCommand:
                case Kind::closeBox:
                    if (kind == Kind::closeBox) {
                        EXPECT_EQ(closeAllowed, goesOn);
                    }
                    if (goesOn) {
                        // wxWidgets deletes a closed top-level window later, from its event loop,
                        // so events are pumped until the fixture's frame reference turns empty.
                        EXPECT_TRUE(pumpUntil([this] { return !frame; }, 10000));
                    } else {
                        // After Cancel the window must be neither scheduled for deletion nor
                        // hidden; checking that it still exists would miss both.
                        EXPECT_FALSE(frame->IsBeingDeleted());
                        EXPECT_TRUE(frame->IsShown());
                    }
                    break;
            }
            // Exit and the close box leave no frame when they go on, so the remaining checks and
            // the closing apply only to a window that is still there.
            if (frame) {
                if (!goesOn) {
                    EXPECT_TRUE(peer().editor()->IsModified());
                    EXPECT_TRUE(waitForTitle("*" + path + " - Zelt"));
                }
                closeFrame();
            }
        }
    }
}

TEST_F(FilesTest, AnUnchangedProgramGoesWithoutAQuestion) {
    const wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    dialogs.answerFile(path);
    command(ID_Open);
    // New meets an unedited file and Quit an unedited empty program; the one check at the end
    // covers both, as no question may have been recorded by either.
    command(ID_New);
    EXPECT_TRUE(peer().editor()->IsEmpty());
    command(ID_Quit);
    EXPECT_TRUE(pumpUntil([this] { return !frame; }, 10000));
    EXPECT_TRUE(dialogs.saveChangesQuestions.empty());
}

// Save for a program without a file goes through the save dialog; cancelling that dialog
// cancels the command that asked.
TEST_F(FilesTest, SavingAnUntitledProgramAsksForItsFileAndCancellingKeepsIt) {
    openFrame();
    typeProgram("2000\n");
    dialogs.answerSaveChanges(Answer::save);
    command(ID_New);  // the save dialog is not answered
    ASSERT_EQ(dialogs.saveChangesQuestions.size(), 1u);
    EXPECT_EQ(dialogs.saveChangesQuestions[0], "Untitled");
    // The save dialog was reached once and got no file, which must count as a cancel: New is
    // abandoned and the text stays.
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(peer().editor()->GetValue(), "2000\n");

    const wxString path = dataDir + "/kept.frq";
    // Two answers for one command: the first picks Save in the question, the second names the file
    // in the save dialog that follows from it.
    dialogs.answerSaveChanges(Answer::save);
    dialogs.answerFile(path);
    command(ID_New);
    EXPECT_EQ(readFile(path), "2000\n");
    EXPECT_TRUE(peer().editor()->IsEmpty());
    // Read after New has emptied the editor, so the setting still names the file just saved
    // although the window now holds a program without one.
    EXPECT_EQ(setting("path"), path);
}

TEST_F(FilesTest, TitleMarksAnEditedProgramUntilItIsSaved) {
    const wxString path = openEdited("tones.frq");
    EXPECT_TRUE(waitForTitle("*" + path + " - Zelt"));
    command(ID_Save);
    EXPECT_EQ(readFile(path), "2000\n");
    EXPECT_TRUE(waitForTitle(path + " - Zelt"));
    command(ID_New);
    // A new program has no path, so the title is the bare program name; an edit then puts the
    // asterisk directly before it.
    EXPECT_TRUE(waitForTitle("Zelt"));
    typeProgram("500\n");
    EXPECT_TRUE(waitForTitle("*Zelt"));
}

TEST_F(FilesTest, SaveAsGivesANameWithoutExtensionTheProgramExtension) {
    openFrame();
    const std::pair<wxString, wxString> cases[] = {
        {dataDir + "/plain", dataDir + "/plain.frq"},
        {dataDir + "/notes.txt", dataDir + "/notes.txt"},
        {dataDir + "/two.dots.frq", dataDir + "/two.dots.frq"},
    };
    // Only a name with no extension gets one: "plain" becomes "plain.frq", while "notes.txt" keeps
    // its own and "two.dots.frq" is not extended again.
    for (const auto& [typed, saved] : cases) {
        typeProgram("1000\n");
        dialogs.answerFile(typed);
        command(ID_SaveAs);
        EXPECT_EQ(readFile(saved), "1000\n") << typed;
        EXPECT_EQ(peer().document().path(), saved);
        EXPECT_EQ(setting("path"), saved);
        EXPECT_EQ(setting("filename"), wxFileName(saved).GetFullName());
        EXPECT_TRUE(waitForTitle(saved + " - Zelt"));
    }
    // The name as typed must not have been created beside the one with the extension.
    EXPECT_FALSE(wxFileExists(dataDir + "/plain"));
}

TEST_F(FilesTest, SaveAsAsksBeforeReplacingAFile) {
    const wxString existing = writeFile("old.frq", "old text\n");
    openFrame();
    typeProgram("new text\n");
    // The refusals come first, because the accepted case rewrites the file and gives the document
    // a path, and the checks for a refusal rely on neither having happened.
    const struct {
        wxString typed;
        bool replace;
        wxString expectedText;
    } cases[] = {
        {existing, false, "old text\n"},
        {dataDir + "/old", false, "old text\n"},  // the extension makes it the same file
        {existing, true, "new text\n"},
    };
    std::size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.ToStdString());
        dialogs.answerFile(c.typed);
        dialogs.answerReplace(c.replace);
        command(ID_SaveAs);
        // The expected count grows by one per case, inside the assertion, which evaluates its
        // arguments once. So each case must ask exactly one question.
        ASSERT_EQ(dialogs.replaceQuestions.size(), ++asked);
        // The question names the file that would really be replaced, so typing "old" asks about
        // old.frq.
        EXPECT_EQ(dialogs.replaceQuestions.back(), existing);
        EXPECT_EQ(readFile(existing), c.expectedText);
        // A refusal leaves the document without a path and writes no path setting, just as if Save
        // As had not been called.
        EXPECT_EQ(peer().document().path(), c.replace ? existing : wxString());
        EXPECT_EQ(hasSetting("path"), c.replace);
    }
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).empty());
    dialogs.answerFile(dataDir + "/fresh.frq");
    command(ID_SaveAs);
    EXPECT_EQ(dialogs.replaceQuestions.size(), asked) << "a new file needs no question";
}

// A full path typed into the dialog names its own folder, whatever folder the dialog showed.
TEST_F(FilesTest, TheRememberedDirectoryIsTheFolderOfTheChosenFile) {
    const wxString elsewhere = dataDir + "/elsewhere";
    ASSERT_TRUE(wxMkdir(elsewhere));
    openFrame();
    typeProgram("1000\n");
    // The dialog shows one folder while the typed path lies in another; the typed path must win.
    // The Open below repeats this with the two folders swapped.
    dialogs.answerFileTyped(elsewhere + "/typed.frq", dataDir);
    command(ID_SaveAs);
    EXPECT_EQ(peer().document().folder(), elsewhere);
    EXPECT_EQ(setting("dir"), elsewhere);
    EXPECT_EQ(peer().document().fileName(), "typed.frq");

    const wxString opened = writeFile("opened.frq", "2000\n");
    dialogs.answerFileTyped(opened, elsewhere);
    command(ID_Open);
    EXPECT_EQ(peer().document().folder(), dataDir);
    EXPECT_EQ(setting("dir"), dataDir);
    command(ID_Save);
    // The two requests are the Save As and the Open. The plain Save between here and there adds
    // none, as the document has a path.
    EXPECT_EQ(dialogs.fileRequests.size(), 2u);
    dialogs.cancelNext();
    command(ID_SaveAs);
    EXPECT_EQ(dialogs.fileRequests.back().defaultDir, dataDir);
}

TEST_F(FilesTest, AFileTooLargeForAProgramIsRefusedWithItsReason) {
    const wxString huge = dataDir + "/huge.frq";
    writeFile("huge.frq", "");
    // truncate needs an existing file, hence the empty one above, and extends it to one byte over
    // the limit without writing that much data.
    ASSERT_EQ(truncate(huge.fn_str(), maxProgramFileBytes + 1), 0);
    const wxString path = writeFile("tones.frq", "1000\n");
    // The path setting names the program to load at start, so the refusal is tested first while
    // the window opens and then through Open.
    writeSettings({{"path", huge}});
    openFrame();
    EXPECT_TRUE(LogCapture::contains("huge.frq is too large for a program"));
    EXPECT_TRUE(peer().document().path().empty());
    // Without clearing, the message from the start would satisfy the second check even if Open
    // reported nothing.
    LogCapture::clear();

    dialogs.answerFile(path);
    command(ID_Open);
    dialogs.answerFile(huge);
    command(ID_Open);
    EXPECT_TRUE(LogCapture::contains("huge.frq is too large for a program"));
    // The refused file must not disturb the loaded program: text, path and setting all still
    // belong to tones.frq.
    EXPECT_EQ(peer().editor()->GetValue(), "1000\n");
    EXPECT_EQ(peer().document().path(), path);
    EXPECT_EQ(setting("path"), path);
}

namespace {

wxArrayString historyOf(wxFileHistory& history) {
    wxArrayString paths;
    for (size_t i = 0; i < history.GetCount(); ++i) paths.Add(history.GetHistoryFile(i));
    return paths;
}

// Gives the expected paths the type historyOf returns, so one comparison covers content, length
// and order.
wxArrayString listOf(std::initializer_list<wxString> items) {
    wxArrayString list;
    for (const wxString& item : items) list.Add(item);
    return list;
}

}  // namespace

TEST_F(FilesTest, RecentFilesSurviveARestartMostRecentFirst) {
    const wxString a = writeFile("a.frq", "1000\n");
    const wxString b = writeFile("b.frq", "2000\n");
    const wxString c = dataDir + "/c.frq";
    openFrame();
    // Opening a again moves it to the front instead of listing it twice, leaving a, b. Saving as c
    // then gives c, a, b.
    for (const wxString& path : {a, b, a}) {
        dialogs.answerFile(path);
        command(ID_Open);
    }
    typeProgram("3000\n");
    dialogs.answerFile(c);
    command(ID_SaveAs);
    EXPECT_EQ(historyOf(peer().document().recentFiles()), listOf({c, a, b}));
    closeFrame();

    EXPECT_EQ(setting("recent/file1"), c);
    EXPECT_EQ(setting("recent/file2"), a);
    EXPECT_EQ(setting("recent/file3"), b);
    EXPECT_EQ(setting("path"), c);  // the four keys keep their meaning

    openFrame();
    EXPECT_EQ(historyOf(peer().document().recentFiles()), listOf({c, a, b}));
    wxMenuBar* menus = frame->GetMenuBar();
    for (int id : {wxID_FILE1, wxID_FILE2, wxID_FILE3}) EXPECT_NE(menus->FindItem(id), nullptr);
    // Three files in the history must give exactly three menu entries, so the fourth id finds
    // nothing.
    EXPECT_EQ(menus->FindItem(wxID_FILE4), nullptr);
    EXPECT_TRUE(menus->FindItem(wxID_FILE3)->GetItemLabelText().Contains("b.frq"));

    // The third entry is b. Opening it moves it to the front, turning c, a, b into b, c, a.
    command(wxID_FILE3);
    EXPECT_EQ(peer().editor()->GetValue(), "2000\n");
    EXPECT_EQ(peer().document().path(), b);
    EXPECT_EQ(setting("path"), b);
    EXPECT_EQ(historyOf(peer().document().recentFiles()), listOf({b, c, a}));
    EXPECT_TRUE(waitForTitle(b + " - Zelt"));
}

TEST_F(FilesTest, ARecentFileThatIsGoneLeavesTheList) {
    const wxString kept = writeFile("kept.frq", "1000\n");
    const wxString gone = dataDir + "/gone.frq";
    writeSettings({{"recent/file1", gone}, {"recent/file2", kept}});
    openFrame();
    // The first entry names a file that was never written. The failed load removes it, so kept.frq
    // moves from the second key to the first and the second key is deleted.
    command(wxID_FILE1);
    EXPECT_TRUE(LogCapture::contains("File couldn't be loaded."));
    EXPECT_TRUE(peer().document().path().empty());
    EXPECT_EQ(historyOf(peer().document().recentFiles()), listOf({kept}));
    EXPECT_EQ(setting("recent/file1"), kept);
    EXPECT_FALSE(hasSetting("recent/file2"));
}

// Each way to a new document announces it once, whatever was there before; a file that could
// not be read, or a cancelled question, begins none.
TEST_F(FilesTest, EveryNewDocumentIsAnnouncedOnce) {
    const wxString a = writeFile("a.frq", "1000\n");
    const wxString gone = dataDir + "/gone.frq";
    writeSettings({{"recent/file1", gone}, {"recent/file2", a}});
    openFrame();
    int begun = 0;
    // Registered after the window has opened, so only what the cases below do is counted.
    peer().document().onNewDocument([&begun] { ++begun; });
    const struct {
        const char* what;
        std::function<void()> act;
        int begun;
    } cases[] = {
        {"a recent file that is gone", [&] { command(wxID_FILE1); }, 0},
        {"a recent file", [&] { command(wxID_FILE1); }, 1},
        {"New", [&] { command(ID_New); }, 1},
        {"Open",
         [&] {
             dialogs.answerFile(a);
             command(ID_Open);
         },
         1},
        {"Open cancelled",
         [&] {
             dialogs.cancelNext();
             command(ID_Open);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begun = 0;
        c.act();
        EXPECT_EQ(begun, c.begun);
    }
}

// Save As offers the program's own name, or "untitled.frq" for a new program.
TEST_F(FilesTest, SaveAsSuggestsTheFilesNameOrUntitled) {
    const wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    dialogs.cancelNext();
    command(ID_SaveAs);
    dialogs.answerFile(path);
    command(ID_Open);
    dialogs.cancelNext();
    command(ID_SaveAs);
    // The requests are Save As on a new program, Open, and Save As on tones.frq; the first and the
    // last carry the suggested names.
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    EXPECT_EQ(dialogs.fileRequests[0].defaultFile, "untitled.frq");
    EXPECT_EQ(dialogs.fileRequests[2].defaultFile, "tones.frq");
}

// Open starts where the most recent file lies; with none, in the installed examples; with no
// examples either, in the remembered folder.
TEST_F(FilesTest, OpenStartsBesideTheLastFileElseInTheExamples) {
    const wxString elsewhere = dataDir + "/elsewhere";
    ASSERT_TRUE(wxMkdir(elsewhere));
    const wxString examples = appDir + "/examples";
    ASSERT_TRUE(wxMkdir(examples));
    openFrame();
    dialogs.cancelNext();
    command(ID_Open);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    // The recent list is empty here, so the examples folder is used; it was made before the window
    // opened.
    EXPECT_EQ(dialogs.fileRequests[0].defaultDir, examples);
    closeFrame();

    const wxString last = writeFile("elsewhere/last.frq", "1000\n");
    // The examples folder still exists and the remembered folder is set to a different one, so the
    // result shows that the recent file's folder goes before both.
    writeSettings({{"recent/file1", last}, {"dir", dataDir}});
    openFrame();
    dialogs.cancelNext();
    command(ID_Open);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[1].defaultDir, elsewhere);
}
