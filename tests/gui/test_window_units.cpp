// The window's small units: the port list, the help book search and the queued display target.
#include <gtest/gtest.h>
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

#include <array>
#include <cstdlib>
#include <thread>

#include "FrameFixture.h"
#include "HelpBook.h"
#include "ProgramEditor.h"
#include "SerialPortChoices.h"
#include "ToolBarPictures.h"
#include "WindowTarget.h"
#include "WxDialogs.h"

namespace {

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zelt-units-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }
    void touch(const wxString& relative) {
        wxFileName::Mkdir(wxFileName(root + "/" + relative).GetPath(), wxS_DIR_DEFAULT,
                          wxPATH_MKDIR_FULL);
        wxFFile(root + "/" + relative, "w").Write("x");
    }
    wxString root;
};

using SerialPortChoicesTest = TempDir;
using HelpBookTest = TempDir;

}  // namespace

TEST_F(SerialPortChoicesTest, ComPortsComeFirstThenTheSerialDevicesPresent) {
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "null", "tty1",
                             "serial/by-id/usb-FTDI_FT232R-if00-port0"})
        touch(name);
    wxArrayString choices = serialPortChoices(root);
    const wxString expected[] = {"COM1",
                                 "COM2",
                                 "COM3",
                                 "COM4",
                                 "COM5",
                                 "COM6",
                                 "COM7",
                                 "COM8",
                                 "COM9",
                                 root + "/ttyUSB0",
                                 root + "/ttyUSB1",
                                 root + "/ttyACM0",
                                 root + "/serial/by-id/usb-FTDI_FT232R-if00-port0"};
    ASSERT_EQ(choices.size(), std::size(expected));
    for (std::size_t i = 0; i < choices.size(); ++i) EXPECT_EQ(choices[i], expected[i]);
}

TEST_F(SerialPortChoicesTest, WithoutDevicesOnlyTheNineComPorts) {
    wxArrayString choices = serialPortChoices(root + "/missing");
    ASSERT_EQ(choices.size(), 9u);
    EXPECT_EQ(choices[8], "COM9");
}

TEST(PreselectedPort, ExactMatchOrTheFirstEntry) {
    wxArrayString choices = serialPortChoices("/nonexistent");
    choices.Add("/dev/ttyUSB0");
    const std::pair<const char*, int> cases[] = {{"COM1", 0}, {"COM5", 4},  {"/dev/ttyUSB0", 9},
                                                 {"com5", 0}, {"COM10", 0}, {"", 0}};
    for (const auto& [port, index] : cases)
        EXPECT_EQ(preselectedPort(choices, port), index) << port;
}

// The requests name buttons and centring only; on GTK a dialog without a caption bar would not
// show "Select Serial Port" at all.
TEST(ChoiceDialogTest, ShowsItsCaptionAndOnlyTheRequestedButtons) {
    const wxArrayString ports = serialPortChoices("/nonexistent");
    const std::pair<Dialogs::ChoiceRequest, bool> cases[] = {
        {DialogRequests::startupPort(ports), false},
        {DialogRequests::propertiesPort(ports, 4), true},
    };
    for (const auto& [request, hasCancel] : cases) {
        std::unique_ptr<wxSingleChoiceDialog> dialog = makeChoiceDialog(nullptr, request);
        EXPECT_TRUE(dialog->HasFlag(wxCAPTION)) << request.style;
        EXPECT_EQ(dialog->GetTitle(), "Select Serial Port");
        EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr) << request.style;
        EXPECT_EQ(dialog->FindWindow(wxID_CANCEL) != nullptr, hasCancel) << request.style;
        EXPECT_EQ(dialog->GetSelection(), request.selection);
    }
}

TEST(ToolBarPicturesTest, EachPictureHoldsItsSixteenRowsOfBitsLeastSignificantLeftmost) {
    using Bits = std::array<unsigned char, 32>;
    const std::pair<wxBitmap, Bits> pictures[] = {
        {ToolBarPictures::play(), {0x00, 0x00, 0xe0, 0x00, 0xe0, 0x01, 0xe0, 0x03, 0x60, 0x07, 0x60,
                                   0x0e, 0x60, 0x1c, 0x60, 0x38, 0x60, 0x1c, 0x60, 0x0e, 0x60, 0x07,
                                   0xe0, 0x03, 0xe0, 0x01, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x00}},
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
        SCOPED_TRACE(index++);
        ASSERT_EQ(bitmap.GetDepth(), 1);
        wxImage image = bitmap.ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool set = ((bits[y * 2 + x / 8] >> (x % 8)) & 1) != 0;
                EXPECT_EQ(image.GetRed(x, y) < 128, set) << "x " << x << " y " << y;
            }
    }
}

TEST_F(HelpBookTest, CandidatesStartInTheCurrentDirectoryThenBesideTheExecutable) {
    wxArrayString candidates = helpBookCandidates("/opt/zelt/bin");
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], "help/zelt.hhp");
    EXPECT_EQ(candidates[1], "/opt/zelt/bin/help/zelt.hhp");
    EXPECT_EQ(candidates[2], "/opt/zelt/bin/../../help/zelt.hhp");
    EXPECT_TRUE(candidates.back().EndsWith("/zelt/help/zelt.hhp"));
}

TEST_F(HelpBookTest, FirstExistingCandidateWinsAndNoneGivesTheFirst) {
    touch("b/zelt.hhp");
    touch("c/zelt.hhp");
    wxArrayString candidates;
    for (const char* dir : {"a", "b", "c"}) candidates.Add(root + "/" + dir + "/zelt.hhp");
    EXPECT_EQ(findHelpBook(candidates), root + "/b/zelt.hhp");
    candidates.RemoveAt(1, 2);
    EXPECT_EQ(findHelpBook(candidates), root + "/a/zelt.hhp");
}

namespace {

// A window with the controls the target writes to.
class WindowTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, "target");
        notebook = new wxNotebook(window, wxID_ANY);
        auto* page = new wxPanel(notebook);
        notebook->AddPage(page, "one");
        notebook->AddPage(new wxPanel(notebook), "two");
        notebook->SetSelection(0);
        for (wxStaticText*& label : labels) label = new wxStaticText(page, wxID_ANY, "caption");
        editor = new ProgramEditor(window);
        editor->SetValue("line one\nline two");
        WindowTarget::Controls controls{{}, notebook, editor};
        for (std::size_t i = 0; i < labels.size(); ++i) controls.labels[i] = labels[i];
        target = std::make_unique<WindowTarget>(window, controls);
    }
    void TearDown() override {
        target.reset();
        if (window) window->Destroy();
        pumpUntil([this] { return !window; });
    }
    wxStaticText* label(DisplayTarget::Label which) {
        return labels[static_cast<std::size_t>(which)];
    }

    wxWeakRef<wxFrame> window;
    wxNotebook* notebook = nullptr;
    ProgramEditor* editor = nullptr;
    std::array<wxStaticText*, WindowTarget::labelCount> labels{};
    std::unique_ptr<WindowTarget> target;
};

}  // namespace

TEST_F(WindowTargetTest, WorkFromAnotherThreadArrivesOnlyThroughTheEventLoopInCallOrder) {
    std::thread engine([this] {
        target->setLabel(DisplayTarget::Label::status, "Status          : running");
        target->selectPage(1);
        target->setEditable(false);
        for (int i = 0; i < 100; ++i)
            target->setLabel(DisplayTarget::Label::chAFreq, "value " + std::to_string(i));
        target->setSelection(5, 8);
        target->selectPage(0);
    });
    engine.join();
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "caption");
    EXPECT_TRUE(editor->IsEditable());

    pumpUntil([this] { return notebook->GetSelection() == 0 && editor->GetSelectedText() != ""; });
    pumpFor(50);
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "Status          : running");
    EXPECT_EQ(label(DisplayTarget::Label::chAFreq)->GetLabelText(), "value 99");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_FALSE(editor->IsEditable());
    EXPECT_EQ(editor->GetSelectedText(), "one");
}

TEST_F(WindowTargetTest, AmpersandsAreShownAsText) {
    target->setLabel(DisplayTarget::Label::errorText, "ERROR: a&b");
    pumpFor(50);
    EXPECT_EQ(label(DisplayTarget::Label::errorText)->GetLabelText(), "ERROR: a&b");
}

TEST_F(WindowTargetTest, WorkQueuedBeforeOrAfterDetachIsDropped) {
    target->setLabel(DisplayTarget::Label::status, "queued before");
    target->detach();
    target->setLabel(DisplayTarget::Label::status, "queued after");
    target->selectPage(1);
    pumpFor(100);
    EXPECT_EQ(label(DisplayTarget::Label::status)->GetLabelText(), "caption");
    EXPECT_EQ(notebook->GetSelection(), 0);
}
