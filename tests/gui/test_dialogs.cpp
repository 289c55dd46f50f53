// The toolkit's own dialogs as the window shows them: the buttons they offer and what closing
// them answers. Each test answers the open dialog from the toolkit's loop while it is modal.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <chrono>
#include <functional>

#include "dialogs/Dialogs.h"
#include "dialogs/ExampleDialog.h"
#include "dialogs/WxDialogs.h"
#include "generator/GeneratorMessages.h"
#include "serial/SerialPortList.h"

// These tests run the modal dialogs that WxDialogs opens and compare their button labels, return
// values and output strings. A modal call blocks its caller, so each test first queues its answer
// with answerModal and then makes the call. The queued callback runs inside the dialog's own event
// loop, finds the dialog through openModalDialog, inspects it and ends it, which lets the blocked
// call return. Reversing that order would leave the call waiting with no answer queued.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

namespace {

using Clock = std::chrono::steady_clock;

// The test's parent frame is in this list too; the cast and the IsModal check skip it.
wxDialog* openModalDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
}

// Calls `answer` with the modal dialog once it is open; after ten seconds without one, fails
// and ends whatever dialog is modal by then.
void answerModal(std::function<void(wxDialog&)> answer,
                 Clock::time_point deadline = Clock::now() + std::chrono::seconds(10)) {
    // The lambda copies both values because this function has returned by the time it runs. Each
    // retry passes on the first deadline, so the ten seconds cover the whole wait and do not
    // restart.
    wxTheApp->CallAfter([answer, deadline] {
        wxDialog* dialog = openModalDialog();
        if (dialog != nullptr) {
            answer(*dialog);
        } else if (Clock::now() < deadline) {
            answerModal(answer, deadline);
        } else {
            ADD_FAILURE() << "no dialog opened";
        }
    });
}

// A missing button yields "(none)", so it shows up as a failed comparison instead of a null
// dereference. Labels keep their mnemonic mark, as in "&OK".
wxString buttonLabel(wxDialog& dialog, int id) {
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    return button == nullptr ? wxString("(none)") : button->GetLabel();
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "parent"); }
    // Top-level windows are ended with Destroy, not delete, because wxWidgets may still hold
    // pending events for them.
    void TearDown() override { parent->Destroy(); }

    wxFrame* parent = nullptr;
    WxDialogs dialogs;
};

}  // namespace

// Escape and the close box decline the first start's question as Cancel does, so that no port
// is stored and the question comes again.
TEST_F(DialogTest, TheFirstPortQuestionDeclinedInAnyWayChoosesNothing) {
    const std::vector<SerialPortEntry> ports = scanSerialPorts();
    const std::pair<const char*, std::function<void(wxDialog&)>> ways[] = {
        {"Cancel", [](wxDialog& d) { d.EndModal(wxID_CANCEL); }},
        {"close box", [](wxDialog& d) { d.Close(); }},
        {"Escape",
         [](wxDialog& d) {
             // The key event is built by hand and processed at once, so this needs no keyboard
             // focus.
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&d);
             d.GetEventHandler()->ProcessEvent(escape);
         }},
    };
    for (const auto& [way, decline] : ways) {
        wxString offeredButtons;
        // Capturing offeredButtons by reference holds because choosePort does not return until the
        // dialog has ended, within the same pass.
        answerModal([&offeredButtons, decline = decline](wxDialog& d) {
            offeredButtons = buttonLabel(d, wxID_OK) + "|" + buttonLabel(d, wxID_CANCEL);
            decline(d);
        });
        // The marker tells an output left alone from one that was overwritten with an empty
        // string.
        wxString chosen = "untouched";
        EXPECT_FALSE(dialogs.choosePort(parent, DialogRequests::startupPort(ports), chosen)) << way;
        EXPECT_EQ(chosen, "untouched") << way;
        EXPECT_EQ(offeredButtons, "&OK|&Cancel") << way;
    }
}

TEST_F(DialogTest, TheFirstPortQuestionConfirmedChoosesTheShownPort) {
    // Nothing is selected before OK, so the result is the dialog's initial choice.
    answerModal([](wxDialog& d) { d.EndModal(wxID_OK); });
    wxString chosen;
    EXPECT_TRUE(dialogs.choosePort(parent, DialogRequests::startupPort(scanSerialPorts()), chosen));
    EXPECT_EQ(chosen, "COM1");
}

// OK of the "Communication error" box plays on without a generator, and says so.
TEST_F(DialogTest, TheCommunicationErrorBoxNamesWhatItsButtonsDo) {
    for (const int answer : {wxID_OK, wxID_CANCEL}) {
        wxString offeredButtons;
        answerModal([&offeredButtons, answer](wxDialog& d) {
            offeredButtons = buttonLabel(d, wxID_OK) + "|" + buttonLabel(d, wxID_CANCEL);
            d.EndModal(answer);
        });
        // Custom labels leave the ids alone: the button reading "&Play without a generator" is
        // still found as wxID_OK.
        const bool played = dialogs.askOkCancel(
            parent, "Can't communicate with generator", communicationErrorCaption,
            wxOK | wxCANCEL | wxICON_INFORMATION, DialogRequests::playWithoutGeneratorLabels());
        EXPECT_EQ(played, answer == wxID_OK);
        EXPECT_EQ(offeredButtons, "&Play without a generator|&Cancel");
    }
}

TEST_F(DialogTest, TheExampleListShowsEachNameWithItsDescriptionAndOkOpensTheChosen) {
    const std::vector<ExampleProgram> examples = {{"/x/demo.frq", "demo.frq", "A minute of tones"},
                                                  {"/x/sweeps.frq", "sweeps.frq", "Sweeps"}};
    wxArrayString rows;
    answerModal([&rows](wxDialog& d) {
        // The cast is unchecked and relies on chooseExample opening an ExampleDialog.
        wxListCtrl* list = static_cast<ExampleDialog&>(d).exampleList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.Add(list->GetItemText(row, 0) + "|" + list->GetItemText(row, 1));
        // Rows count from 0, so this picks sweeps.frq; a dialog that just returned its first entry
        // would fail.
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        d.EndModal(wxID_OK);
    });
    wxString path;
    EXPECT_TRUE(dialogs.chooseExample(parent, examples, path));
    EXPECT_EQ(path, "/x/sweeps.frq");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "demo.frq|A minute of tones");
    EXPECT_EQ(rows[1], "sweeps.frq|Sweeps");

    answerModal([](wxDialog& d) { d.Close(); });
    // The first call left "/x/sweeps.frq" here, which would hide whether the closed dialog wrote a
    // path.
    path.clear();
    EXPECT_FALSE(dialogs.chooseExample(parent, examples, path));
    EXPECT_TRUE(path.empty());
}
