// The window's small units: the port dialog, the help book search and the queued display
// target.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/bitmap.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FrameFixture.h"
#include "ScratchDirectory.h"
#include "dialogs/PortDialog.h"
#include "document/ProgramFile.h"
#include "editor/ProgramEditor.h"
#include "files/DataDir.h"
#include "generator/GeneratorMessages.h"
#include "helpview/HelpBook.h"
#include "look/AppIcon.h"
#include "look/ToolBarPictures.h"
#include "run/GeneratorLink.h"
#include "run/RunTexts.h"
#include "run/WindowTarget.h"
#include "settings/Settings.h"
#include "window/CommandAvailability.h"
#include "window/CommandIds.h"
#include "window/WindowCommandLine.h"

namespace {

using HelpBookTest = ScratchDirectory;

}  // namespace

namespace {

// Covers the four shapes an entry can take: a name apart from its device, present or not, and a
// bare path used as both name and device, present or not. The third field is the presence flag.
// Tests refer to entries by position, so a new one belongs at the end.
std::vector<SerialPortEntry> somePorts() {
    return {{"COM1", "/dev/ttyS0", true},
            {"COM2", "/dev/ttyS1", false},
            {"/dev/ttyUSB0", "/dev/ttyUSB0", true},
            {"/tmp/gen", "/tmp/gen", false}};
}

// Stands in for a user's click. SetSelection changes the list without sending an event, so the
// listbox event is built by hand, with the index in its int field, and handed to the list for the
// dialog to handle.
void selectEntry(PortDialog& dialog, int index) {
    dialog.portList()->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, dialog.portList()->GetId());
    event.SetInt(index);
    event.SetEventObject(dialog.portList());
    dialog.portList()->ProcessWindowEvent(event);
}

}  // namespace

TEST(PortDialogTest, ListsEveryPortMarkingTheMissingOnes) {
    PortDialog dialog(nullptr, DialogRequests::startupPort(somePorts()));
    // Name and device are joined by two blanks. Where both are the same text, as with
    // /dev/ttyUSB0, it appears once, and a false presence flag adds the suffix.
    const wxString expected[] = {"COM1  /dev/ttyS0", "COM2  /dev/ttyS1  (not present)",
                                 "/dev/ttyUSB0", "/tmp/gen  (not present)"};
    // Stops the test on a wrong count, because the loop below would otherwise ask the list for
    // rows it does not have.
    ASSERT_EQ(dialog.portList()->GetCount(), std::size(expected));
    for (unsigned i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(dialog.portList()->GetString(i), expected[i]);
}

// The requests name buttons and centring only; the dialog keeps its caption bar, so that GTK
// shows "Select Serial Port".
TEST(PortDialogTest, ShowsItsCaptionAndOnlyTheRequestedButtons) {
    // Starts from the ordinary properties request and swaps the style alone, so a missing Cancel
    // button can come from nothing but the style.
    Dialogs::PortRequest okOnly = DialogRequests::propertiesPort(somePorts(), "/tmp/gen");
    okOnly.style = wxOK | wxCENTRE;
    // Both questions may be declined: at the first start too, Cancel stores nothing.
    const std::pair<Dialogs::PortRequest, bool> cases[] = {
        {DialogRequests::startupPort(somePorts()), true},
        {DialogRequests::propertiesPort(somePorts(), "/tmp/gen"), true},
        {okOnly, false},
    };
    for (const auto& [request, hasCancel] : cases) {
        PortDialog dialog(nullptr, request);
        EXPECT_TRUE(dialog.HasFlag(wxCAPTION)) << request.style;
        EXPECT_EQ(dialog.GetTitle(), "Select Serial Port");
        EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr) << request.style;
        // FindWindow gives null when no child has the id, so the comparison turns the button's
        // existence into a bool to match against the table.
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL) != nullptr, hasCancel) << request.style;
    }
}

TEST(PortDialogTest, ThePortInUseIsChosenAndInTheField) {
    // The port in use is matched by name, whether or not it is present: /tmp/gen is missing yet
    // still chosen. An empty name matches no entry, and the dialog then falls back to the first
    // one.
    const std::pair<wxString, int> cases[] = {{"COM2", 1}, {"/tmp/gen", 3}, {"", 0}};
    for (const auto& [current, index] : cases) {
        PortDialog dialog(nullptr, DialogRequests::propertiesPort(somePorts(), current));
        EXPECT_EQ(dialog.portList()->GetSelection(), index) << current;
        // The answer is the entry's name and not its device: for COM2 the dialog returns "COM2",
        // not "/dev/ttyS1".
        EXPECT_EQ(dialog.port(), somePorts()[index].name) << current;
    }
}

TEST(PortDialogTest, ChoosingAnEntryFillsTheFieldAndTypingAnyPathIsTheAnswer) {
    PortDialog dialog(nullptr, DialogRequests::propertiesPort(somePorts(), "COM1"));
    selectEntry(dialog, 2);
    EXPECT_EQ(dialog.port(), "/dev/ttyUSB0");

    // SetValue on a text control sends a text event, as typing does, so the dialog gets to react.
    // The blanks around the path must be gone from the answer.
    dialog.pathField()->SetValue("  /dev/pts/7 ");  // not on the list
    EXPECT_EQ(dialog.port(), "/dev/pts/7");
    // A path that is not on the list has to clear the selection. Otherwise entry 2, chosen above,
    // would still look like the answer.
    EXPECT_EQ(dialog.portList()->GetSelection(), wxNOT_FOUND);

    dialog.pathField()->SetValue("COM2");  // on the list: shown as chosen there
    EXPECT_EQ(dialog.portList()->GetSelection(), 1);
}

TEST(PortDialogTest, OkNeedsAPort) {
    PortDialog dialog(nullptr, DialogRequests::propertiesPort(somePorts(), "COM1"));
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    // The button's state is refreshed by update events, which wxWidgets normally sends in idle
    // time. No event loop runs here, so they are sent by hand, and the recursive flag carries them
    // from the dialog down to the button.
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(ok->IsEnabled());
    // Three blanks count as no port at all, so testing the field for mere emptiness would not be
    // enough.
    dialog.pathField()->SetValue("   ");
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(ok->IsEnabled());
}

using ProgramFileTest = ScratchDirectory;

TEST_F(ProgramFileTest, FilesUpToTheLimitFitLargerOnesAreRefusedWithTheirSize) {
    // The limit itself still fits: 8 MiB is 8 * 1024 * 1024 = 8388608 bytes, and the first refused
    // size is 8388609, the number expected in the message below.
    const std::pair<unsigned long long, bool> cases[] = {
        {0, true}, {maxProgramFileBytes, true}, {maxProgramFileBytes + 1, false}};
    for (const auto& [size, fits] : cases) {
        touch("program.frq");
        // Sets the length directly, so a file of 8 MiB needs no data written. If this failed, the
        // check below would measure some other size, hence the assertion.
        ASSERT_EQ(truncate((root + "/program.frq").fn_str(), size), 0);
        // Declared inside the loop so that each size starts with an empty text and a message from
        // one case cannot pass for that of another.
        wxString problem;
        EXPECT_EQ(programFileFits(root + "/program.frq", problem), fits) << size;
        EXPECT_EQ(problem.empty(), fits) << problem;
        if (!fits) {
            EXPECT_TRUE(problem.Contains("program.frq is too large for a program")) << problem;
            EXPECT_TRUE(problem.Contains(": 8388609 bytes (at most 8 MiB).")) << problem;
        }
    }
    wxString problem;
    // A missing file counts as fitting, so a true result means "not too large" and does not
    // promise that the file can be read.
    EXPECT_TRUE(programFileFits(root + "/missing.frq", problem)) << "the load reports it";
}

TEST(ProgramExtensionTest, OnlyANameWithoutExtensionGetsFrq) {
    // An extension the user typed is kept, even a foreign one such as .txt. The dot has to be in
    // the file name itself: in /d/a.b/plain it belongs to the directory, so .frq is still added.
    const std::pair<wxString, wxString> cases[] = {
        {"/d/plain", "/d/plain.frq"},       {"/d/plain.frq", "/d/plain.frq"},
        {"/d/notes.txt", "/d/notes.txt"},   {"/d/a.b/plain", "/d/a.b/plain.frq"},
        {"/d/two.dots.x", "/d/two.dots.x"}, {"relative", "relative.frq"},
    };
    for (const auto& [typed, saved] : cases) EXPECT_EQ(withProgramExtension(typed), saved) << typed;
}

TEST(ToolBarPicturesTest, EachPictureHoldsItsSixteenRowsOfBitsLeastSignificantLeftmost) {
    using Bits = std::array<unsigned char, 32>;
    // Each picture is 16 rows of two bytes, the left half of the row first. In the third row of
    // play, 0xe0 sets x 5 to 7 and 0x01 sets x 8, which makes a run of four pixels.
    const std::pair<wxBitmap, Bits> pictures[] = {
        {ToolBarPictures::play(), {0x00, 0x00, 0xe0, 0x00, 0xe0, 0x01, 0xe0, 0x03, 0x60, 0x07, 0x60,
                                   0x0e, 0x60, 0x1c, 0x60, 0x38, 0x60, 0x1c, 0x60, 0x0e, 0x60, 0x07,
                                   0xe0, 0x03, 0xe0, 0x01, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {ToolBarPictures::resume(),
         {0x00, 0x00, 0x86, 0x03, 0x86, 0x07, 0x86, 0x0f, 0x86, 0x1d, 0x86,
          0x39, 0x86, 0x71, 0x86, 0xe1, 0x86, 0x71, 0x86, 0x39, 0x86, 0x1d,
          0x86, 0x0f, 0x86, 0x07, 0x86, 0x03, 0x00, 0x00, 0x00, 0x00}},
        {ToolBarPictures::stop(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf8, 0x3f, 0xf8, 0x3f, 0x18,
                                   0x30, 0x18, 0x30, 0x18, 0x30, 0x18, 0x30, 0x18, 0x30, 0x18, 0x30,
                                   0x18, 0x30, 0xf8, 0x3f, 0xf8, 0x3f, 0x00, 0x00, 0x00, 0x00}},
        {ToolBarPictures::pause(),
         {0x00, 0x00, 0x30, 0x06, 0x30, 0x06, 0x30, 0x06, 0x30, 0x06, 0x30,
          0x06, 0x30, 0x06, 0x30, 0x06, 0x30, 0x06, 0x30, 0x06, 0x30, 0x06,
          0x30, 0x06, 0x30, 0x06, 0x30, 0x06, 0x00, 0x00, 0x00, 0x00}},
        {ToolBarPictures::fwdStep(),
         {0x00, 0x00, 0xcc, 0x01, 0xcc, 0x03, 0xcc, 0x07, 0xcc, 0x0e, 0xcc,
          0x1c, 0xcc, 0x38, 0xcc, 0x70, 0xcc, 0x38, 0xcc, 0x1c, 0xcc, 0x0e,
          0xcc, 0x07, 0xcc, 0x03, 0xcc, 0x01, 0x00, 0x00, 0x00, 0x00}},
    };
    int index = 0;
    for (const auto& [bitmap, bits] : pictures) {
        // Names the failing picture by its position in the table, as a bitmap has no readable form
        // to print.
        SCOPED_TRACE(index++);
        ASSERT_EQ(bitmap.GetDepth(), 1);
        wxImage image = bitmap.ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The byte is found from row and half, the bit from x within that half. For x 9, y
                // 3 of play that is byte 3 * 2 + 1 = 7, value 0x03, whose bit 1 is set.
                bool set = ((bits[y * 2 + x / 8] >> (x % 8)) & 1) != 0;
                // A set bit is a dark pixel. With a depth of 1 there are just two colours, so a
                // single channel tells them apart.
                EXPECT_EQ(image.GetRed(x, y) < 128, set) << "x " << x << " y " << y;
            }
    }
}

TEST_F(HelpBookTest, CandidatesStartInTheCurrentDirectoryThenTheDataDirectories) {
    // The argument is the directory of the program. It yields two candidates, one below it and one
    // in the share directory beside it. The order matters, because findHelpBook takes the first
    // that exists.
    wxArrayString candidates = helpBookCandidates("/opt/zelt/bin");
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], "help/zelt.hhp");
    EXPECT_EQ(candidates[1], "/opt/zelt/bin/help/zelt.hhp");
    EXPECT_EQ(candidates[2], "/opt/zelt/share/zelt/help/zelt.hhp");
    EXPECT_EQ(candidates[3], installedDataDir() + "/help/zelt.hhp");
    // No candidate may lead into the source tree, or a program could find its help on the machine
    // that built it and nowhere else.
    for (const wxString& candidate : candidates)
        EXPECT_EQ(candidate.Find(ZELT_SOURCE_DIR), wxNOT_FOUND) << candidate;
}

TEST_F(HelpBookTest, FirstExistingCandidateWinsAndNoneGivesTheFirst) {
    touch("b/zelt.hhp");
    touch("c/zelt.hhp");
    wxArrayString candidates;
    // Directory a holds no book, b and c both do, so the expected answer b shows that missing
    // candidates are passed over and that the earlier of two existing ones wins.
    for (const char* dir : {"a", "b", "c"}) candidates.Add(root + "/" + dir + "/zelt.hhp");
    EXPECT_EQ(findHelpBook(candidates), root + "/b/zelt.hhp");
    // Leaves just the candidate in a, which does not exist. The search still returns it, so its
    // result is not proof that a book was found.
    candidates.RemoveAt(1, 2);
    EXPECT_EQ(findHelpBook(candidates), root + "/a/zelt.hhp");
}

namespace {

// A window with the controls the target writes to.
class WindowTargetTest : public ::testing::Test {
  protected:
    // Builds real controls, because the target writes to them through plain pointers. The labels
    // sit on the first page, and the frame owns all controls directly or through its children, so
    // nothing but the frame needs destroying.
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, "target");
        notebook = new wxNotebook(window, wxID_ANY);
        auto* page = new wxPanel(notebook);
        notebook->AddPage(page, "one");
        notebook->AddPage(new wxPanel(notebook), "two");
        notebook->SetSelection(0);
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself.
        for (wxStaticText*& label : labels) label = new wxStaticText(page, wxID_ANY, "caption");
        editor = new ProgramEditor(window);
        editor->SetValue("line one\nline two");
        WindowTarget::Controls controls{{}, notebook, editor, nullptr};
        for (std::size_t i = 0; i < labels.size(); ++i) controls.labels[i] = labels[i];
        target = std::make_unique<WindowTarget>(window, controls);
    }
    void TearDown() override {
        // The target goes first, so that it does not outlive the controls it points to.
        target.reset();
        if (window) window->Destroy();
        // Destroy on a frame is carried out later, from the event loop. Pumping until the weak
        // reference turns null makes sure this window is gone before the next test builds its own.
        pumpUntil([this] { return !window; });
    }
    // The enum value doubles as the index into the array, which matches how SetUp hands the labels
    // over.
    wxStaticText* label(DisplayTarget::Label which) {
        return labels[static_cast<std::size_t>(which)];
    }

    // Turns null by itself when the frame is destroyed. TearDown relies on this to know when it
    // may stop waiting.
    wxWeakRef<wxFrame> window;
    wxNotebook* notebook = nullptr;
    ProgramEditor* editor = nullptr;
    std::array<wxStaticText*, WindowTarget::labelCount> labels{};
    std::unique_ptr<WindowTarget> target;
};

}  // namespace

TEST_F(WindowTargetTest, WorkFromAnotherThreadArrivesOnlyThroughTheEventLoopInCallOrder) {
    // Plays the part of the engine's thread. It is joined before anything is checked, so all calls
    // have been made by then, yet the controls must be unchanged because the event loop has not
    // run.
    std::thread engine([this] {
        target->setLabel(DisplayTarget::Label::status, "Status          : running");
        target->selectPage(1);
        target->setEditable(false);
        // A hundred writes to one label make lost or swapped work visible: just "value 99" may
        // remain at the end.
        for (int i = 0; i < 100; ++i)
            target->setLabel(DisplayTarget::Label::chAFreq, "value " + std::to_string(i));
        target->setSelection(5, 8);
        target->selectPage(0);
    });
    engine.join();
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "caption");
    EXPECT_TRUE(editor->IsEditable());

    // Page 0 is also the page at the start, so the page alone would end the wait at once. The
    // played line, set just before the last page change, shows that the queue has really been
    // worked through.
    pumpUntil([this] { return notebook->GetSelection() == 0 && editor->playedLine() >= 0; });
    // Pumps a little longer so that work arriving late would still show up in the checks.
    pumpFor(50);
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "Status          : running");
    EXPECT_EQ(label(DisplayTarget::Label::chAFreq)->GetLabelText(), "value 99");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_FALSE(editor->IsEditable());
    // The played line is marked, not selected.
    EXPECT_EQ(editor->playedLine(), 0);
    EXPECT_EQ(editor->GetSelectedText(), "");
}

TEST_F(WindowTargetTest, AmpersandsAreShownAsText) {
    // In a label an ampersand marks the shortcut letter, and GetLabelText removes such marks. A
    // text passed on unescaped would therefore read back as "ERROR: ab".
    target->setLabel(DisplayTarget::Label::errorText, "ERROR: a&b");
    pumpFor(50);
    EXPECT_EQ(label(DisplayTarget::Label::errorText)->GetLabelText(), "ERROR: a&b");
}

TEST_F(WindowTargetTest, WorkQueuedBeforeOrAfterDetachIsDropped) {
    // This call is queued but not carried out, since the event loop is not running. Detaching must
    // therefore cancel work already waiting as well as refuse new work.
    target->setLabel(DisplayTarget::Label::status, "queued before");
    target->detach();
    target->setLabel(DisplayTarget::Label::status, "queued after");
    target->selectPage(1);
    pumpFor(100);
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "caption");
    EXPECT_EQ(notebook->GetSelection(), 0);
}

TEST(WindowCommandLineTest, OwnOptionsCountOnlyAsTheOneArgument) {
    // The arguments begin with the program's own name, as in argv. Rows that leave out the control
    // path expect it to be empty.
    struct Case {
        std::vector<const char*> args;
        bool version, help, checkHelp, verbose;
        const char* program;
        bool runProgram;
        const char* controlPath = "";
    };
    // --verbose and --control may accompany other arguments, while --version, --help and
    // --check-help must otherwise stand alone. -r and --control take the next word whatever it
    // looks like: after --control, "--verbose" is a path and the verbose flag stays false.
    // Spelling is case sensitive, and a line that does not fit, such as one with two programs,
    // gives no program at all.
    const Case cases[] = {
        {{"zelt"}, false, false, false, false, "", false},
        {{"zelt", "--version"}, true, false, false, false, "", false},
        {{"zelt", "--help"}, false, true, false, false, "", false},
        {{"zelt", "--check-help"}, false, false, true, false, "", false},
        {{"zelt", "-r", "--version"}, false, false, false, false, "--version", true},
        {{"zelt", "--version", "--help"}, false, false, false, false, "", false},
        {{"zelt", "-V"}, false, false, false, false, "", false},
        {{"zelt", "--VERSION"}, false, false, false, false, "", false},
        {{"zelt", "-r", "demo.frq"}, false, false, false, false, "demo.frq", true},
        {{"zelt", "demo.frq"}, false, false, false, false, "demo.frq", false},
        {{"zelt", "-r"}, false, false, false, false, "", false},
        {{"zelt", "-R", "demo.frq"}, false, false, false, false, "", false},
        {{"zelt", "a.frq", "b.frq"}, false, false, false, false, "", false},
        {{"zelt", "--verbose"}, false, false, false, true, "", false},
        {{"zelt", "--verbose", "demo.frq"}, false, false, false, true, "demo.frq", false},
        {{"zelt", "-r", "demo.frq", "--verbose"}, false, false, false, true, "demo.frq", true},
        {{"zelt", "--check-help", "--verbose"}, false, false, true, true, "", false},
        {{"zelt", "--control", "/tmp/z.sock"},
         false,
         false,
         false,
         false,
         "",
         false,
         "/tmp/z.sock"},
        {{"zelt", "-r", "demo.frq", "--control", "z"},
         false,
         false,
         false,
         false,
         "demo.frq",
         true,
         "z"},
        {{"zelt", "--control", "--verbose", "demo.frq"},
         false,
         false,
         false,
         false,
         "demo.frq",
         false,
         "--verbose"},
        // Without its path it is no option of the window: the command line is ignored.
        {{"zelt", "demo.frq", "--control"}, false, false, false, false, "", false, ""},
    };
    for (const Case& c : cases) {
        wxArrayString args;
        for (const char* arg : c.args) args.Add(arg);
        const WindowCommandLine parsed = WindowCommandLine::parse(args);
        // The joined command line is printed with a failure, as the table rows have no names.
        const wxString line = wxJoin(args, ' ');
        EXPECT_EQ(parsed.version, c.version) << line;
        EXPECT_EQ(parsed.help, c.help) << line;
        EXPECT_EQ(parsed.checkHelp, c.checkHelp) << line;
        EXPECT_EQ(parsed.verbose, c.verbose) << line;
        EXPECT_EQ(parsed.program, c.program) << line;
        EXPECT_EQ(parsed.runProgram, c.runProgram) << line;
        EXPECT_EQ(parsed.controlPath, c.controlPath) << line;
    }
}

TEST(WindowCommandLineTest, UsageNamesEveryOption) {
    for (const char* option : {"PROGRAM", "-r PROGRAM", "--verbose", "--control PATH",
                               "--check-help", "--help", "--version", "zelt-run"})
        EXPECT_NE(std::string(windowUsage).find(option), std::string::npos) << option;
}

// The real program without a display: one line of its own, no toolkit complaint, status 1.
TEST(WindowCommandLineTest, WithoutADisplayZeltSaysSoInOneLineAndEndsWithOne) {
    const std::string program = ZELT_BINARY_DIR "/frontend/zelt";
    // Both variables are removed so that neither an X11 nor a Wayland display can be found. Error
    // output is merged into the pipe, so a complaint from the toolkit would land in the compared
    // text.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + program + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code. The code can be read from it only after a
    // normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_EQ(said, noDisplayMessage);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("graphical session"), std::string::npos);
    EXPECT_NE(said.find("zelt-run plays programs in a terminal"), std::string::npos);
}

// The window's icon is drawn from the installed SVG: every size, the picture's colours in it.
TEST(AppIconTest, EverySizeIsDrawnFromThePicture) {
    const wxIconBundle icons = appIcons();
    ASSERT_EQ(icons.GetIconCount(), std::size(appIconSizes));
    for (int side : appIconSizes) {
        // An exact size is asked for, so a missing one comes back as an invalid icon instead of a
        // neighbouring size.
        const wxIcon icon = icons.GetIconOfExactSize(side);
        ASSERT_TRUE(icon.IsOk()) << side;
        EXPECT_EQ(icon.GetHeight(), side);
    }
    // The pixel positions below hold for the picture at 256 by 256 and would need scaling for any
    // other size.
    wxImage big = wxBitmap(icons.GetIconOfExactSize(256)).ConvertToImage();
    ASSERT_TRUE(big.HasAlpha());
    EXPECT_EQ(big.GetAlpha(1, 1), 0) << "the corners are transparent";
    EXPECT_EQ(big.GetAlpha(128, 16), 255) << "the frame is opaque";
    // The square wave's first high and low stretches, drawn in green; the screen between dark.
    for (const wxPoint& onWave : {wxPoint(60, 152), wxPoint(106, 200)}) {
        // Green is bright and red clearly lower, which rules out white or grey pixels.
        EXPECT_GT(big.GetGreen(onWave.x, onWave.y), 200) << onWave.x << "," << onWave.y;
        EXPECT_LT(big.GetRed(onWave.x, onWave.y), 160) << onWave.x << "," << onWave.y;
    }
    // Same column as the low stretch at (106, 200), but 24 pixels above it, so the wave's line is
    // not simply a filled area.
    EXPECT_LT(big.GetGreen(106, 176), 80);
}

// Each row: the command, then enabled (E), greyed (-) or checked and enabled (C) when idle,
// running, paused and held.
TEST(CommandAvailabilityTest, OnlyWhatCanActIsEnabledAndPauseAndHoldShowTheirState) {
    // The flags stand for running, paused and held, in that order. Paused and held are states of a
    // run, so the first flag stays set in both.
    const RunControls::State idle{}, running{true, false, false}, paused{true, true, false},
        held{true, false, true};
    // Pause reads "-EC-": greyed when idle, enabled while running, checked while paused, greyed
    // while held. Hold mirrors it, so neither can be switched on during the other, while Run is
    // enabled again in a pause.
    const std::pair<int, const char*> rows[] = {
        {ID_Run, "E-E-"},     {ID_Stop, "-EEE"},    {ID_Pause, "-EC-"},      {ID_Hold, "-E-C"},
        {ID_Skip, "-EEE"},    {ID_New, "E---"},     {ID_Open, "E---"},       {ID_Recent, "E---"},
        {wxID_FILE1, "E---"}, {wxID_FILE9, "E---"}, {ID_Properties, "E---"},
    };
    for (const auto& [id, expected] : rows) {
        std::string seen;
        for (const RunControls::State& state : {idle, running, paused, held}) {
            const std::optional<CommandAvailability> a = availabilityDuringRun(id, state);
            ASSERT_TRUE(a.has_value()) << id;
            // Disabled wins over checked, so a greyed command that is also checked would show as
            // '-'.
            seen += !a->enabled ? '-' : a->checked ? 'C' : 'E';
        }
        EXPECT_EQ(seen, expected) << "command " << id;
    }
    // These commands do not depend on the run. They get no value at all, which differs from being
    // enabled and leaves the decision to the caller.
    for (int other : {ID_Save, ID_SaveAs, ID_ExportPalm, ID_Quit, ID_Help, ID_About, ID_Undo})
        EXPECT_FALSE(availabilityDuringRun(other, running).has_value()) << other;
}

// Resume and Run from here start a new run: never during one. Resume needs an early end of the
// program in the editor besides. Columns: idle, running, paused, held; without, then with one.
TEST(CommandAvailabilityTest, ResumeNeedsAnEarlyEndAndNeitherStartsDuringARun) {
    const RunControls::State idle{}, running{true, false, false}, paused{true, true, false},
        held{true, false, true};
    // For Resume, the single E is the fifth column: idle, with an early end to resume. Run from
    // here has an E in both idle columns, as it needs no such end.
    const std::pair<int, const char*> rows[] = {
        {ID_Resume, "----E---"},
        {ID_RunFromHere, "E---E---"},
        {ID_Run, "E-E-E-E-"},
    };
    for (const auto& [id, expected] : rows) {
        std::string seen;
        // The outer loop must run over resumable, false first, to give the column order of the
        // table: four states without, then four with.
        for (bool resumable : {false, true})
            for (const RunControls::State& state : {idle, running, paused, held}) {
                const std::optional<CommandAvailability> a =
                    availabilityDuringRun(id, state, resumable);
                ASSERT_TRUE(a.has_value()) << id;
                EXPECT_FALSE(a->checked) << id;
                seen += a->enabled ? 'E' : '-';
            }
        EXPECT_EQ(seen, expected) << "command " << id;
    }
}

TEST(RunTextsTest, APointNeverReachedIsToldWithZeltRunsReason) {
    EXPECT_EQ(startNotReachedText(StartPoint::fromLine(5), "the line plays no step"),
              "Cannot run from line 5: the line plays no step");
    // The point is given in milliseconds: 90000 is 90 seconds, told as 0h1m30s.
    EXPECT_EQ(startNotReachedText(StartPoint::at(90000), "beyond the end of the program"),
              "Cannot run from 0h1m30s: beyond the end of the program");
}

TEST(RunTextsTest, TheOffsetLabelShowsTheByteAndThePercentageItWasAskedAs) {
    struct Case {
        std::uint8_t byte;
        std::optional<double> percent;
        const char* text;
    };
    // Both values are printed as given and neither is worked out from the other: byte 0 stands
    // beside 100%. A whole percentage loses its decimals, while 12.5 keeps them. Without a
    // percentage the byte stands alone.
    const Case cases[] = {
        {63, 50.0, "Offset          : 50% (byte 63)"},
        {111, 12.5, "Offset          : 12.5% (byte 111)"},
        {0, 100.0, "Offset          : 100% (byte 0)"},
        {100, std::nullopt, "Offset          : byte 100"},
        {255, std::nullopt, "Offset          : byte 255"},
    };
    for (const Case& c : cases) EXPECT_EQ(offsetLabelText(c.byte, c.percent), c.text);
}

TEST(RunTextsTest, TheEndOfARunInAWord) {
    struct Case {
        EndReason reason;
        std::uint32_t faultLine;
        const char* text;
    };
    const Case cases[] = {
        {EndReason::finished, 0, "finished"},       {EndReason::stopped, 0, "stopped"},
        {EndReason::signal, 0, "stopped"},          {EndReason::generatorLost, 3, "generator lost"},
        {EndReason::fault, 12, "fault in line 12"}, {EndReason::fault, 0, "fault"},
    };
    for (const Case& c : cases) EXPECT_EQ(runEndText(c.reason, c.faultLine), c.text);
}

TEST(RunTextsTest, TheLinkNamesThePortAndTheModelThatAnswered) {
    struct Case {
        LinkState link;
        const char* text;
    };
    // The rows fix which fact wins. A lost generator, the last flag, hides even a model name; a
    // model name hides the fourth flag; and without a name that flag decides between playing
    // without a generator and no answer.
    const Case cases[] = {
        {{"/dev/ttyS0", std::nullopt, false, false}, "/dev/ttyS0"},
        {{"/dev/ttyS0", std::string("R2-B"), true, false}, "/dev/ttyS0: R2-B"},
        {{"/dev/ttyS0", std::string("R2-B"), true, true}, "/dev/ttyS0: R2-B"},
        {{"/dev/ttyS0", std::nullopt, true, true},
         "/dev/ttyS0: not connected: playing without a generator"},
        {{"/dev/ttyS0", std::nullopt, true, false}, "/dev/ttyS0: no generator answered"},
        {{"", std::nullopt, false, false}, "no port"},
        {{"/dev/ttyS0", std::string("R2-D"), true, false, true}, "/dev/ttyS0: generator lost"},
        {{"/dev/ttyS0", std::nullopt, true, true, true}, "/dev/ttyS0: generator lost"},
    };
    for (const Case& c : cases) EXPECT_EQ(linkStatusText(c.link), c.text);
}

TEST(RunTextsTest, TheCommunicationBoxAddsThePortAndTheReasonUnderItsText) {
    EXPECT_EQ(communicationErrorBoxText("/dev/pts/3: no answer"),
              std::string(communicationErrorText) + "\n/dev/pts/3: no answer");
    // With no reason there must be no trailing line break either.
    EXPECT_EQ(communicationErrorBoxText(""), communicationErrorText);
}

using GeneratorLinkTest = ScratchDirectory;

// The port field follows what is known about the line: who answered, a run playing to nobody, a
// generator lost until one answers again, and nothing of one port on another.
TEST_F(GeneratorLinkTest, ThePortFieldFollowsWhoAnsweredAndALostGenerator) {
    wxEvtHandler window;
    // The settings file lives in the scratch directory, so the test writes to its own file.
    const wxString settingsPath = root + "/zelt.cfg";
    GeneratorLink link(window, settingsPath);
    std::vector<wxString> shown;
    link.onStatus([&](const wxString& text) { shown.push_back(text); });
    const IdentifiedGenerator r2b{GeneratorModel{2, 1, 2}, 2, "R2-B"};
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* status;
    };
    // The steps share one link and build on each other, so their order is part of the test. The
    // same playing(true) gives two texts, depending on whether a generator answered before it, and
    // a new port drops the loss or answer of the old one.
    const Step steps[] = {
        {"port", [&] { link.setPort("/dev/ttyS0"); }, "/dev/ttyS0"},
        {"silent", [&] { link.identified(std::nullopt); }, "/dev/ttyS0: no generator answered"},
        {"played to nobody", [&] { link.playing(true); },
         "/dev/ttyS0: not connected: playing without a generator"},
        {"answered", [&] { link.identified(r2b); }, "/dev/ttyS0: R2-B"},
        {"playing", [&] { link.playing(true); }, "/dev/ttyS0: R2-B"},
        {"lost", [&] { link.playing(false, true); }, "/dev/ttyS0: generator lost"},
        {"answered again", [&] { link.identified(r2b); }, "/dev/ttyS0: R2-B"},
        {"another port", [&] { link.setPort("/dev/ttyS1"); }, "/dev/ttyS1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(shown.empty());
        // The text sent to the listener and the one returned on request must agree after each
        // step.
        EXPECT_EQ(shown.back(), step.status);
        EXPECT_EQ(link.statusText(), step.status);
    }
    // Nobody has answered on the new port: a run counts on no model, but the one that answered
    // last is still known, and kept for zelt-run --check.
    EXPECT_EQ(link.knownModel().model, GeneratorModel::widest().model);
    ASSERT_TRUE(link.lastIdentified().has_value());
    EXPECT_EQ(link.lastIdentified()->name, "R2-B");
    // A separate Settings object reads the file back, which shows that the model was written there
    // and not merely remembered by the link.
    Settings settings(settingsPath);
    // Zeros differ from the expected 2 and 1, so values left unread could not pass.
    int model = 0, crystal = 0, clock = 0;
    ASSERT_TRUE(settings.readGenerator(model, crystal, clock));
    EXPECT_EQ(model, 2);
    EXPECT_EQ(crystal, 1);
}
