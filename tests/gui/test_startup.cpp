// Start-up: where the settings file lies, the remembered file, the port question
// and the batch start with -r.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include "FrameFixture.h"
#include "LogCapture.h"

using Label = DisplayTarget::Label;

namespace {

// Adds nothing to FrameFixture. The tests put settings, files and queued dialog answers in place
// before they call openFrame, because the port question, the loading of a file and the start of a
// batch run all belong to start-up and would otherwise come too early to be influenced.
class StartupTest : public FrameFixture {};

// The order matters: entry i is compared with the i-th port the question offers.
const char* const comPorts[] = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                "COM6", "COM7", "COM8", "COM9"};

}  // namespace

TEST_F(StartupTest, ApplicationDirectoryIsTheExecutablesDirectory) {
    writeSettings({{"port", "COM1"}});
    openFrame();
    EXPECT_EQ(peer().document().appPath(), appDir);
}

TEST_F(StartupTest, WithoutSettingsTheNineComPortsAreOfferedFirstAndTheChoiceStored) {
    dialogs.answerPort("COM3");
    openFrame();
    // An ASSERT, because the next line takes element 0 and must not be reached with an empty list.
    ASSERT_EQ(dialogs.portRequests.size(), 1u);
    const Dialogs::PortRequest& question = dialogs.portRequests[0];
    EXPECT_EQ(question.message,
              "Please select the serial port where the frequency generator is connected.");
    EXPECT_EQ(question.caption, "Select Serial Port");
    EXPECT_EQ(question.style, wxOK | wxCANCEL | wxCENTRE);
    EXPECT_EQ(question.selection, 0);
    // Only the first nine entries are fixed and more may follow, so the size is checked as a lower
    // bound, which also keeps the loop below inside the list.
    ASSERT_GE(question.ports.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(question.ports[i].name, comPorts[i]);
    // The answer has to arrive in three places: the link's own port, the name its device holds,
    // and the settings.
    EXPECT_EQ(peer().link().port(), "COM3");
    EXPECT_STREQ(peer().link().device().portName(), "COM3");
    EXPECT_EQ(setting("port"), "COM3");
    EXPECT_FALSE(hasSetting("path"));
    EXPECT_FALSE(hasSetting("filename"));
    EXPECT_FALSE(wxFileExists(appDir + "/zelt.cfg"))
        << "the executable's folder is writable here, as /usr/bin is for root; still no file";
}

// A portable tree: a zelt.cfg put beside the executable on purpose is the one read and written,
// and the user's own file is left alone.
TEST_F(StartupTest, ASettingsFileBesideTheExecutableIsTheOneUsed) {
    const wxString remembered = writeFile("portable.frq", "600\n");
    writeSettings({{"port", "COM1"}, {"path", dataDir + "/users.frq"}});
    const wxString beside = appDir + "/zelt.cfg";
    {
        // The braces matter: wxFileConfig writes its changes to disk when it is destroyed, so the
        // file is complete before openFrame looks for it.
        wxFileConfig portable("", "", beside, "", wxCONFIG_USE_LOCAL_FILE);
        portable.Write("path", remembered);
        // Two characters are one short of the least a stored port needs. The question therefore
        // comes although the user's own file holds a usable COM1, which shows that the two files
        // are not mixed.
        portable.Write("port", "CO");
    }
    dialogs.answerPort("COM4");
    openFrame();
    EXPECT_EQ(peer().editor()->GetValue(), "600\n");
    ASSERT_EQ(dialogs.portRequests.size(), 1u) << "the portable file's port is too short";
    // A fresh object reads what the frame left on disk: COM4 in place of CO here, while the user's
    // file still says COM1.
    wxFileConfig portable("", "", beside, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(portable.Read("port", wxString()), "COM4");
    EXPECT_EQ(setting("port"), "COM1");
}

// At start-up the answer is stored as given, without trying it.
TEST_F(StartupTest, TypedDevicePathAtTheStartIsStoredAndGivenToTheLink) {
    const wxString typed = dataDir + "/gen";
    dialogs.answerPort(typed);
    openFrame();
    ASSERT_EQ(dialogs.portRequests.size(), 1u);
    EXPECT_EQ(peer().link().port(), typed);
    // portName is a plain character string, so the typed path is compared in its UTF-8 form.
    EXPECT_STREQ(peer().link().device().portName(), typed.utf8_str());
    EXPECT_EQ(setting("port"), typed);
}

TEST_F(StartupTest, PortQuestionClosedWithoutOkStoresNothing) {
    // No answer was queued, and that is how a question closed without OK is played here. It still
    // counts as asked once.
    openFrame();
    EXPECT_EQ(dialogs.portRequests.size(), 1u);
    EXPECT_FALSE(hasSetting("port"));
    EXPECT_STREQ(peer().link().device().portName(), "");
}

TEST_F(StartupTest, StoredPortOfThreeOrMoreCharactersIsTakenWithoutQuestion) {
    // The shortest of these, COM, has exactly three characters and marks the lower limit.
    for (const char* stored : {"COM", "COM12", "/dev/ttyUSB7"}) {
        SCOPED_TRACE(stored);
        writeSettings({{"port", stored}});
        // The recorded requests outlive a frame, so they are cleared for each round; otherwise a
        // question from one round would be counted in the next.
        dialogs.portRequests.clear();
        openFrame();
        EXPECT_TRUE(dialogs.portRequests.empty());
        EXPECT_STREQ(peer().link().device().portName(), stored);
        closeFrame();
    }
}

TEST_F(StartupTest, ShortOrOverlongStoredPortBringsTheQuestion) {
    // The lengths are 2, 0 and 255: two below the minimum of three and one above what is accepted.
    // wxString takes the character first and the count second, so the last is 255 times X.
    for (wxString stored : {wxString("CO"), wxString(""), wxString('X', 255)}) {
        writeSettings({{"port", stored}});
        dialogs.portRequests.clear();
        openFrame();
        EXPECT_EQ(dialogs.portRequests.size(), 1u) << stored.length();
        closeFrame();
    }
}

TEST_F(StartupTest, RememberedFileIsLoadedAndNamedInTheTitle) {
    wxString path = writeFile("tones.frq", "1000\n2000\n");
    writeSettings({{"port", "COM1"}, {"filename", "tones.frq"}, {"dir", dataDir}, {"path", path}});
    openFrame();
    EXPECT_EQ(peer().editor()->GetValue(), "1000\n2000\n");
    EXPECT_EQ(frame->GetTitle(), path + " - Zelt");
    EXPECT_EQ(peer().document().path(), path);
    EXPECT_EQ(peer().document().folder(), dataDir);
    EXPECT_EQ(peer().document().fileName(), "tones.frq");
    EXPECT_FALSE(peer().batchMode());
}

TEST_F(StartupTest, RememberedFileThatCannotBeReadIsForgotten) {
    // The path names a file that is never written, so loading fails and the window has to come up
    // as if no file had been remembered.
    writeSettings({{"port", "COM1"}, {"path", dataDir + "/gone.frq"}});
    openFrame();
    EXPECT_TRUE(LogCapture::contains("File couldn't be loaded."));
    EXPECT_TRUE(peer().document().path().empty());
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_TRUE(peer().editor()->IsEmpty());
}

// The box names the file and the system's reason in its own text: the one message logged, so
// nothing hides behind its Details.
TEST_F(StartupTest, AFileThatCannotBeLoadedIsNamedWithTheSystemsReason) {
    // A plain file used as a folder in the third case's path, which makes the system answer "Not a
    // directory".
    writeFile("plain", "x");
    wxMkdir(dataDir + "/folder.frq");
    const struct {
        wxString path;
        const char* reason;
    } cases[] = {
        {dataDir + "/gone.frq", "No such file or directory"},
        {dataDir + "/folder.frq", "Is a directory"},
        {dataDir + "/plain/x.frq", "Not a directory"},
    };
    for (const auto& c : cases) {
        writeSettings({{"port", "COM1"}, {"path", c.path}});
        // Captured messages add up over the frames of this loop; without clearing, the count of
        // one would hold only in the first round.
        LogCapture::clear();
        openFrame();
        const std::vector<wxString> said = LogCapture::messages();
        ASSERT_EQ(said.size(), 1u) << c.reason;
        // After the log's time stamp and level.
        const wxString expected = "File couldn't be loaded.\n\n" + c.path + ": " + c.reason;
        EXPECT_TRUE(said[0].EndsWith(expected)) << said[0].utf8_string();
        closeFrame();
    }
}

// A file opened from the desktop (zelt FILE): loaded as Open would, in place of the remembered
// one, with its own folder for the file dialogs; the settings keep the remembered file.
TEST_F(StartupTest, AProgramFileArgumentIsOpened) {
    const wxString remembered = writeFile("remembered.frq", "500\n");
    writeSettings({{"port", "COM1"}, {"path", remembered}, {"filename", "remembered.frq"}});
    const wxString given = writeFile("given.frq", "700\n");
    openFrame({given});
    EXPECT_EQ(peer().editor()->GetValue(), "700\n");
    EXPECT_EQ(frame->GetTitle(), given + " - Zelt");
    EXPECT_EQ(peer().document().path(), given);
    EXPECT_EQ(peer().document().folder(), dataDir);
    EXPECT_EQ(peer().document().fileName(), "given.frq");
    EXPECT_FALSE(peer().batchMode());
    EXPECT_FALSE(peer().editor()->IsModified());
    EXPECT_EQ(setting("path"), remembered);
}

// A relative name is the working directory's file, and the title shows where it lies.
TEST_F(StartupTest, ARelativeProgramFileArgumentBecomesItsFullPath) {
    writeSettings({{"port", "COM1"}});
    const wxString given = writeFile("relative.frq", "800\n");
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dataDir));
    openFrame({"relative.frq"});
    // The working directory belongs to the whole process, so it is put back as soon as the frame
    // is open, before any check, and later tests do not start in dataDir.
    wxSetWorkingDirectory(before);
    EXPECT_EQ(peer().editor()->GetValue(), "800\n");
    EXPECT_EQ(peer().document().path(), given);
}

TEST_F(StartupTest, AProgramFileArgumentThatCannotBeReadLoadsNothing) {
    const wxString remembered = writeFile("remembered.frq", "500\n");
    writeSettings({{"port", "COM1"}, {"path", remembered}});
    openFrame({dataDir + "/missing.frq"});
    EXPECT_TRUE(LogCapture::contains(dataDir + "/missing.frq: No such file or directory"));
    // The remembered file exists and could be read, yet it is no fallback for a bad argument: the
    // editor stays empty instead of showing 500.
    EXPECT_TRUE(peer().editor()->IsEmpty());
    EXPECT_TRUE(peer().document().path().empty());
    EXPECT_EQ(frame->GetTitle(), "Zelt");
}

TEST_F(StartupTest, RunOptionLoadsAndRunsTheFileAtOnce) {
    startGenerator();
    wxString remembered = writeFile("remembered.frq", "500\n");
    writeSettings({{"path", remembered}, {"filename", "remembered.frq"}, {"dir", dataDir}});
    // The one step lasts 60000 seconds, so the run is still going when running() and the frequency
    // label are checked.
    wxString batch = writeFile("batch.frq", "dwell 60000\n1000\n");
    openFrame({"-r", batch});
    EXPECT_TRUE(peer().batchMode());
    EXPECT_EQ(frame->GetTitle(), batch + " - Zelt");
    // A batch start leaves the folder at "./", unlike a plain file argument, which sets it to the
    // file's own folder.
    EXPECT_EQ(peer().document().folder(), "./");
    EXPECT_EQ(peer().editor()->GetValue(), "dwell 60000\n1000\n");
    EXPECT_TRUE(peer().running());
    EXPECT_TRUE(waitForLabel(Label::chAFreq, "Chan A frequency: 1000.00 HZ"));
    EXPECT_EQ(setting("path"), remembered);  // start-up never writes the file keys
}

TEST_F(StartupTest, BatchRunEndsLikeAnyRunAndTheWindowStays) {
    startGenerator();
    // A single step of 0.4 seconds lets the run end by itself within the wait below.
    wxString batch = writeFile("short.frq", "dwell 0.4\n1000\n");
    openFrame({"-r", batch});
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(frame);
    EXPECT_TRUE(peer().editor()->IsEditable());
    // Batch mode tells how the program was started, not whether a run is on, so it outlasts the
    // run.
    EXPECT_TRUE(peer().batchMode());
}

TEST_F(StartupTest, RunOptionWithAnUnreadableFileRunsNothingAndLoadsNothing) {
    startGenerator();
    wxString remembered = writeFile("remembered.frq", "500\n");
    writeSettings({{"path", remembered}});
    openFrame({"-r", dataDir + "/missing.frq"});
    // A batch file that cannot be read switches batch mode off again, but the remembered file is
    // not loaded in its place and the folder is still "./".
    EXPECT_FALSE(peer().batchMode());
    EXPECT_FALSE(peer().running());
    EXPECT_TRUE(peer().document().path().empty());
    EXPECT_EQ(peer().document().folder(), "./");
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_TRUE(peer().editor()->IsEmpty());
    // A generator is ready to answer, so a count of zero shows that no run got as far as asking it
    // to identify itself.
    EXPECT_EQ(identificationRequests(), 0u);
}

TEST_F(StartupTest, OtherCommandLinesAreIgnored) {
    wxString remembered = writeFile("remembered.frq", "500\n");
    wxString other = writeFile("other.frq", "700\n");
    writeSettings({{"port", "COM1"}, {"path", remembered}});
    // Each list misses an accepted form: -r without a file, -r with two files, a capital R, two
    // plain files, an unknown option. All of them must end in the ordinary start with the
    // remembered file, whose text is 500.
    const std::vector<std::vector<wxString>> commandLines = {
        {"-r"}, {"-r", other, other}, {"-R", other}, {other, other}, {"-x"}};
    for (const auto& args : commandLines) {
        StartupOptions options;
        options.executablePath = appDir + "/zelt";
        // The first argument is the program's own path, as in argv, so the arguments under test
        // begin at index 1.
        options.args.Add(options.executablePath);
        for (const wxString& arg : args) options.args.Add(arg);
        frame = new MyFrame("Zelt", wxPoint(50, 50), wxSize(640, 480), wxDEFAULT_FRAME_STYLE,
                            options, &dialogs);
        EXPECT_FALSE(peer().batchMode()) << args.size();
        EXPECT_EQ(peer().editor()->GetValue(), "500\n") << args.size();
        closeFrame();
    }
}

TEST_F(StartupTest, BatchStartWithoutAPortStillAsksFirst) {
    wxString batch = writeFile("batch.frq", "dwell 0.4\n1000\n");
    // Queued before openFrame, since the question is put during start-up and the batch run has to
    // wait for its answer.
    dialogs.answerPort("COM1");
    openFrame({"-r", batch});
    EXPECT_EQ(dialogs.portRequests.size(), 1u);
    EXPECT_TRUE(peer().batchMode());
    EXPECT_TRUE(waitForRunEnd());
}
