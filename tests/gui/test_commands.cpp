// The file commands, the Palm export, Properties, About and Help.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

#include "FrameFixture.h"
#include "LogCapture.h"
#include "ZeltVersion.h"
#include "files/DataDir.h"
#include "window/CommandIds.h"

namespace {

// Pairs of description and pattern. The tests compare the whole string, so the order of the
// filters counts as well as their text.
const char* const programWildcard =
    "Program Files(*.frq)|*.frq|Text Files(*.txt)|*.txt|All files(*.*)|*.*";

// Window tests that start with a port in the settings and share the checks on what a file command
// leaves behind.
class CommandTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Tests with a simulated generator replace this port through startGenerator.
        writeSettings({{"port", "COM1"}});
    }
    // Checks that settings, document and title agree on the file. `path` must lie directly in
    // dataDir, which is the folder expected.
    void expectRemembered(const wxString& path, const wxString& name) {
        EXPECT_EQ(setting("filename"), name);
        EXPECT_EQ(setting("dir"), dataDir);
        EXPECT_EQ(setting("path"), path);
        EXPECT_EQ(peer().document().fileName(), name);
        EXPECT_EQ(peer().document().folder(), dataDir);
        EXPECT_EQ(peer().document().path(), path);
        EXPECT_EQ(frame->GetTitle(), path + " - Zelt");
        // The three keys are written together, in this order.
        wxString text = "\n" + readFile(settingsFile());
        // The line break put in front of the text lets a key on the first line match too, and the
        // one in each pattern keeps "path=" from matching the end of a longer key.
        int name = text.Find("\nfilename="), dir = text.Find("\ndir="), full = text.Find("\npath=");
        EXPECT_NE(name, wxNOT_FOUND);
        // wxNOT_FOUND is -1, so once `name` is found these two comparisons also fail if `dir` or
        // `full` is missing.
        EXPECT_LT(name, dir);
        EXPECT_LT(dir, full);
    }
    static wxString firstLine(const wxString& text) { return text.BeforeFirst('\n'); }
    // Binary mode and Latin-1 turn each byte into one character, NUL included, so length(), Left()
    // and Mid() count bytes.
    static wxString fileBytes(const wxString& path) {
        wxString text;
        wxFFile file(path, "rb");
        file.ReadAll(&text, wxConvISO8859_1);
        return text;
    }
};

}  // namespace

TEST_F(CommandTest, OpenLoadsTheFileAndRemembersIt) {
    wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    // Queued before the command, because the question is asked while the command is handled.
    dialogs.answerFile(path);
    command(ID_Open);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].wildcard, programWildcard);
    EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_OPEN);
    EXPECT_EQ(peer().editor()->GetValue(), "1000\n");
    expectRemembered(path, "tones.frq");
    // The focus may arrive with a later event, so this is waited for and not read at once.
    EXPECT_TRUE(pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); }, 3000));
}

TEST_F(CommandTest, CancelledOpenChangesNothing) {
    openFrame();
    peer().editor()->SetValue("typed");
    // No answer is queued, so the file dialog cancels.
    command(ID_Open);
    EXPECT_EQ(peer().editor()->GetValue(), "typed");
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_FALSE(hasSetting("path"));
}

TEST_F(CommandTest, OpenOfAFileThatCannotBeReadChangesNothing) {
    wxString first = writeFile("first.frq", "1000\n");
    openFrame();
    dialogs.answerFile(first);
    command(ID_Open);
    // This name was not written, so loading fails after the dialog has been confirmed. The state
    // to keep is that of the first file.
    dialogs.answerFile(dataDir + "/missing.frq");
    command(ID_Open);
    // SetUp cleared the log, so the message stems from this test.
    EXPECT_TRUE(LogCapture::contains("File couldn't be loaded."));
    EXPECT_EQ(peer().editor()->GetValue(), "1000\n");
    expectRemembered(first, "first.frq");
}

TEST_F(CommandTest, SaveWithoutAFileAsksAndSaveAsWritesAndRemembers) {
    openFrame();
    peer().editor()->SetValue("2000\n");
    wxString path = dataDir + "/new.frq";
    dialogs.answerFile(path);
    // An untitled program has no path to write to, so Save has to ask as Save As does.
    command(ID_Save);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].message, "Save program file");
    EXPECT_EQ(dialogs.fileRequests[0].wildcard, programWildcard);
    EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_SAVE);  // the window asks before replacing
    EXPECT_EQ(readFile(path), "2000\n");
    expectRemembered(path, "new.frq");
}

TEST_F(CommandTest, SaveWithAFileWritesWithoutDialogEvenWhenTheFileWentAway) {
    wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    dialogs.answerFile(path);
    command(ID_Open);
    // Deleting the file and changing the stored path tell the possible sources apart: Save must go
    // by the path the document holds, and it must leave the settings alone.
    wxRemoveFile(path);
    writeSettings({{"path", "elsewhere"}});
    peer().editor()->SetValue("3000\n");
    command(ID_Save);
    // The one request is that of Open.
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(readFile(path), "3000\n");
    EXPECT_EQ(setting("path"), "elsewhere");
}

TEST_F(CommandTest, SaveAsOverwritesAnExistingFileOnceConfirmed) {
    wxString path = writeFile("old.frq", "old text\n");
    openFrame();
    peer().editor()->SetValue("new text\n");
    dialogs.answerFile(path);
    // Without this answer the script would refuse and the old text would stay.
    dialogs.answerReplace(true);
    command(ID_SaveAs);
    ASSERT_EQ(dialogs.replaceQuestions.size(), 1u);
    EXPECT_EQ(dialogs.replaceCaptions[0], "Save program file");
    EXPECT_EQ(readFile(path), "new text\n");
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).empty());
}

TEST_F(CommandTest, NewClearsTheEditorButTheDialogsKeepTheLastDirectory) {
    wxString path = writeFile("tones.frq", "1000\n");
    openFrame();
    dialogs.answerFile(path);
    command(ID_Open);
    command(ID_New);
    EXPECT_TRUE(peer().editor()->IsEmpty());
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_TRUE(peer().document().path().empty());
    // New forgets the document's path but not the stored one.
    EXPECT_EQ(setting("path"), path);
    // Nothing is scripted for this dialog, so it cancels; its recorded request is all that is
    // looked at.
    command(ID_Save);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[1].defaultDir, dataDir);
}

TEST_F(CommandTest, PalmExportWritesOneRecordDatabaseAndChangesNothingElse) {
    openFrame();
    peer().editor()->SetValue("abc");
    // Two dots on purpose: the name inside the database ends at the first one, "sweep", while the
    // file keeps its full name.
    wxString path = dataDir + "/sweep.test.pdb";
    dialogs.answerFile(path);
    command(ID_ExportPalm);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].message, "Enter Palm file name (31 char max)");
    EXPECT_EQ(dialogs.fileRequests[0].wildcard, "Palm databases(*.pdb)|*.pdb|All files(*.*)|*.*");
    EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_SAVE);
    EXPECT_EQ(dialogs.fileRequests[0].defaultFile, "") << "an untitled program suggests no name";
    wxString bytes = fileBytes(path);
    // A Palm database with one record has 78 bytes of header, 8 for the record's entry and 2 of
    // padding. These 88 and the 4 of "abc" with its closing NUL make 92.
    ASSERT_EQ(bytes.length(), 92u);
    // The explicit length keeps the NUL in the expected string, which would otherwise end before
    // it.
    EXPECT_EQ(bytes.Left(6), wxString("sweep\0", 6));
    EXPECT_EQ(bytes.Mid(60, 8), "ZeltZelt");
    EXPECT_EQ(bytes.Mid(88), wxString("abc\0", 4));
    EXPECT_EQ(peer().statusBarText(0), "Palm file written to " + path);
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_FALSE(hasSetting("path"));
}

// Like a program and a picture, a database named without extension gets its own; the name
// suggested is the program's, and an existing file is replaced only when the user says so.
TEST_F(CommandTest, PalmExportSuggestsTheProgramsNameAddsPdbAndAsksBeforeReplacing) {
    const wxString program = writeFile("sweep.frq", "dwell 5\n1000\n");
    // The stored path makes the window start with this program loaded; the record compared further
    // down holds its text.
    writeSettings({{"port", "COM1"}, {"path", program}});
    openFrame();
    dialogs.answerFile(dataDir + "/handheld");
    command(ID_ExportPalm);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].defaultFile, "sweep.pdb");
    const wxString written = dataDir + "/handheld.pdb";
    ASSERT_TRUE(wxFileExists(written));
    // Eight letters and the NUL that ends the name.
    EXPECT_EQ(fileBytes(written).Left(9), wxString("handheld\0", 9));
    EXPECT_TRUE(dialogs.replaceQuestions.empty());

    peer().editor()->SetValue("2000\n");
    // Refusal comes first, so the file must still hold the first export when the second round
    // replaces it.
    for (const bool replace : {false, true}) {
        dialogs.answerFile(dataDir + "/handheld");
        dialogs.answerReplace(replace);
        command(ID_ExportPalm);
        // The record starts at byte 88. "dwell 5\n1000\n" has 13 characters, 14 with the NUL;
        // "2000\n" has 5, so 6.
        EXPECT_EQ(fileBytes(written).Mid(88),
                  replace ? wxString("2000\n\0", 6) : wxString("dwell 5\n1000\n\0", 14));
    }
    // Both questions come from the loop, since the first export found no file to replace.
    ASSERT_EQ(dialogs.replaceQuestions.size(), 2u);
    EXPECT_EQ(dialogs.replaceQuestions[0], written);
    EXPECT_EQ(dialogs.replaceCaptions[0], "Export to Palm Format");
}

// A 175 KB record was written without a word; the handheld takes at most 65505 bytes.
TEST_F(CommandTest, PalmExportRefusesAProgramLargerThanOneRecordBeforeAskingForAFile) {
    openFrame();
    // One byte per character, so the text alone is 175000 bytes. The limit of 65504 in the message
    // leaves one byte of the 65505 for the closing NUL.
    peer().editor()->SetValue(wxString('1', 175000));
    // Queued so that an export that did ask would get a file to write; the checks below show that
    // it did not ask.
    dialogs.answerFile(dataDir + "/big.pdb");
    command(ID_ExportPalm);
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_FALSE(wxFileExists(dataDir + "/big.pdb"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Export to Palm Format");
    EXPECT_EQ(dialogs.messages[0].text,
              "The program is too large for a Palm database: it takes 175000 bytes, and the one "
              "record of the database holds at most 65504.");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxICON_ERROR);
}

// Whatever port is stored, the question shows it as chosen, so OK keeps it.
TEST_F(CommandTest, PropertiesPreselectsTheStoredPortWhateverItIs) {
    const wxString typedPath = dataDir + "/gen";
    for (const wxString& stored :
         {wxString("COM3"), wxString("COM9"), wxString("COM12"), typedPath}) {
        writeSettings({{"port", stored}});
        // Leaves this round's question at index 0.
        dialogs.portRequests.clear();
        openFrame();
        command(ID_Properties);
        ASSERT_EQ(dialogs.portRequests.size(), 1u);
        const Dialogs::PortRequest& question = dialogs.portRequests[0];
        // Both bounds are asserted before the selection is used as an index; a port that was not
        // offered could give -1.
        ASSERT_GE(question.selection, 0) << stored;
        ASSERT_LT(question.selection, static_cast<int>(question.ports.size())) << stored;
        EXPECT_EQ(question.ports[question.selection].name, stored);
        EXPECT_EQ(question.style, wxOK | wxCANCEL | wxCENTRE);
        EXPECT_EQ(question.ports[0].name, "COM1");
        // The next round needs a new window that starts with the next stored port.
        closeFrame();
    }
}

TEST_F(CommandTest, PropertiesReportsAPortThatCannotBeOpenedAndKeepsTheStoredOne) {
    openFrame();
    dialogs.answerPort("/nonexistent/ttyZ");
    command(ID_Properties);
    // The port is opened after the command has returned, so the message has to be waited for.
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Communication error");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxICON_INFORMATION);
    // The spaces before the line breaks and at the end belong to the expected text.
    EXPECT_EQ(dialogs.messages[0].text,
              "Error opening /nonexistent/ttyZ    \n\nNo such file or directory   ");
    EXPECT_EQ(setting("port"), "COM1");
    EXPECT_EQ(peer().link().port(), "/nonexistent/ttyZ");  // in use until another choice
}

TEST_F(CommandTest, PropertiesStoresAPortThatOpens) {
    wxString device = startGenerator(true);  // opens, answers nothing: stored all the same
    // startGenerator has stored the device as the port. Without COM1 put back, the wait below
    // would succeed before anything was chosen.
    writeSettings({{"port", "COM1"}});
    openFrame();
    dialogs.answerPort(device);
    command(ID_Properties);
    ASSERT_TRUE(pumpUntil([&] { return setting("port") == device; }));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A device outside the usual names, such as a link to the simulated generator, typed in full.
TEST_F(CommandTest, PropertiesStoresATypedDevicePathThatOpensAndOffersItNextTime) {
    startGenerator(true);
    writeSettings({{"port", "COM1"}});
    const wxString typed = dataDir + "/gen";
    // Makes a link at the typed path that leads to the generator's device.
    ASSERT_EQ(generator->link(typed.ToStdString()), sim::Generator::LinkResult::made);
    openFrame();
    dialogs.answerPort(typed);
    command(ID_Properties);
    ASSERT_TRUE(pumpUntil([&] { return setting("port") == typed; }));
    EXPECT_TRUE(dialogs.messages.empty());
    // The link keeps the path as typed, not the device it leads to.
    EXPECT_STREQ(peer().link().device().portName(), typed.utf8_str());
    // Unscripted, so this question cancels and just shows what is offered now.
    command(ID_Properties);
    ASSERT_EQ(dialogs.portRequests.size(), 2u);
    const Dialogs::PortRequest& again = dialogs.portRequests[1];
    EXPECT_EQ(again.ports[again.selection].name, typed);
    EXPECT_TRUE(again.ports[again.selection].present);
}

TEST_F(CommandTest, PropertiesAndAboutLeaveTheLinkToARunningProgram) {
    startGenerator();
    openFrame();
    // The long dwell keeps the program playing while the commands below are tried.
    peer().editor()->SetValue("dwell 60000\n1000\n");
    command(ID_Run);
    // Once the run's identification is over and the run plays.
    ASSERT_TRUE(pumpUntil([this] { return peer().run().engineActive(); }));
    // Taken after the run's own identification, so a later rise could come only from Properties or
    // About.
    std::size_t identified = identificationRequests();
    command(ID_Properties);
    EXPECT_TRUE(dialogs.portRequests.empty());
    command(ID_About);
    // Checked without pumping events: during a run the box opens within the command, naming the
    // model already known.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(firstLine(dialogs.messages[0].text), wxString::Format("Zelt %s  R2-A", zeltVersion));
    EXPECT_EQ(identificationRequests(), identified);
}

TEST_F(CommandTest, AboutIdentifiesTheGenerator) {
    startGenerator();
    openFrame();
    command(ID_About);
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // "R2-A" is how the window names the sim::Model{1, 1, 0} that startGenerator sets up.
    EXPECT_EQ(firstLine(dialogs.messages[0].text), wxString::Format("Zelt %s  R2-A", zeltVersion));
    EXPECT_EQ(dialogs.messages[0].caption, "About Zelt");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxICON_INFORMATION);
}

// The box is as wide as its widest line: wide enough for its title in bold, an icon and three
// title bar buttons, whichever model it names.
TEST_F(CommandTest, TheAboutBoxIsWideEnoughForItsTitle) {
    openFrame();
    const wxFont font = frame->GetFont();
    // One icon and three buttons at 32 pixels each, 128 in all.
    const int titleBarRoom = 4 * 32;
    // One model name as identified and the text shown without a generator, since the name is part
    // of a line being measured.
    for (const char* model : {"R2-A", "no device"}) {
        wxArrayString lines = wxSplit(DialogRequests::aboutText(zeltVersion, model), '\n');
        int widest = 0;
        for (const wxString& line : lines)
            widest = std::max(widest, frame->GetTextExtent(line).GetWidth());
        wxClientDC dc(frame);
        // The title is measured in bold at 1.2 times the window's font, an estimate of what the
        // title bar uses.
        dc.SetFont(font.Bold().Scaled(1.2f));
        EXPECT_GE(widest, dc.GetTextExtent(DialogRequests::aboutCaption).GetWidth() + titleBarRoom)
            << model;
    }
}

TEST_F(CommandTest, AboutWithoutAGeneratorTriesTwiceAndShowsNoDevice) {
    startGenerator(true);
    openFrame();
    command(ID_About);
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(firstLine(dialogs.messages[0].text),
              wxString::Format("Zelt %s  no device", zeltVersion));
    // Two requests for a single About: the second try follows the unanswered first. A generator
    // that answers gets one per About.
    EXPECT_EQ(identificationRequests(), 2u);
}

// A silent generator takes two replies' time-outs; the window goes on meanwhile: work posted
// after About runs before its box, which opens with the answer.
TEST_F(CommandTest, AboutWithASilentGeneratorLeavesTheWindowResponsive) {
    startGenerator(true);
    openFrame();
    command(ID_About);
    bool ranMeanwhile = false;
    std::size_t boxesWhenItRan = 0;
    // Posted after About and run by the pumping below. It notes how many boxes were open at that
    // moment, which tells whether the window was held up.
    frame->CallAfter([&] {
        ranMeanwhile = true;
        boxesWhenItRan = dialogs.messages.size();
    });
    // Waits for both, since the box is expected well after the posted call.
    ASSERT_TRUE(pumpUntil([&] { return ranMeanwhile && !dialogs.messages.empty(); }));
    EXPECT_EQ(boxesWhenItRan, 0u) << "the window waited for the reply";
    EXPECT_EQ(firstLine(dialogs.messages[0].text),
              wxString::Format("Zelt %s  no device", zeltVersion));
}

// What needs the link while About asks it waits its turn: a second About shows its own box.
TEST_F(CommandTest, AboutTwiceInARowShowsTwoBoxesOneAfterTheOther) {
    startGenerator();
    openFrame();
    command(ID_About);
    // Sent without pumping in between, so the first question is still under way.
    command(ID_About);
    ASSERT_TRUE(pumpUntil([this] { return dialogs.messages.size() == 2u; }));
    for (const auto& box : dialogs.messages)
        EXPECT_EQ(firstLine(box.text), wxString::Format("Zelt %s  R2-A", zeltVersion));
    // One request for each About; the second neither shares the first one's answer nor gets lost.
    EXPECT_EQ(identificationRequests(), 2u);
}

TEST_F(CommandTest, HelpOpensTheBookInOneHelpViewerForTheWindowsLife) {
    // The book lies where an install puts it relative to the executable.
    const std::filesystem::path installedHelp =
        (appDir + "/" + relativeDataDir() + "/help").utf8_string();
    // The book has to be in place before the Help command looks for it; missing parent folders are
    // made too.
    std::filesystem::create_directories(installedHelp);
    // Without the recursive option, copy takes the files directly in the folder and not those in
    // subfolders.
    std::filesystem::copy(ZELT_SOURCE_DIR "/help", installedHelp);
    MyFrame& window = openFrame();
    EXPECT_EQ(window.loadedHelpBook(), "");
    // Counts the visible top-level windows other than the main one, which has wx's default frame
    // name, "frame".
    auto helpWindowsShown = [] {
        int shown = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetName() != "frame" && window->IsShown()) ++shown;
        return shown;
    };
    command(ID_Help);
    ASSERT_TRUE(pumpUntil([&] { return helpWindowsShown() == 1; }, 5000));
    ASSERT_NE(peer().help().GetFrame(), nullptr);
    wxWindow* viewer = peer().help().GetFrame();
    EXPECT_TRUE(viewer->IsShown());
    // Compares the files themselves, so two spellings of the same path count as equal.
    EXPECT_TRUE(std::filesystem::equivalent(window.loadedHelpBook().utf8_string(),
                                            installedHelp / "zelt.hhp"))
        << window.loadedHelpBook();
    command(ID_Help);
    // A second viewer would be a fault but sends no signal to wait for, so events run for a fixed
    // time before the count.
    pumpFor(200);
    EXPECT_EQ(helpWindowsShown(), 1);
    // The same pointer shows that the viewer was used again and not closed and replaced.
    EXPECT_EQ(peer().help().GetFrame(), viewer);
    EXPECT_FALSE(LogCapture::contains("Cannot open HTML help book"));
}
