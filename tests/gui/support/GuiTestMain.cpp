// The window tests' main: a wxApp without a window of its own, and a log that records.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "LogCapture.h"

namespace {

// A failed toolkit assertion would open a dialog that nobody closes: fail the test instead.
void failTheTest(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << " " << msg.utf8_str().data();
}

class TestApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing needs no window system, so ctest can discover the tests without a display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    // Errors of the toolkit would otherwise open message boxes that nobody closes.
    delete wxLog::SetActiveTarget(new LogCapture);
    wxSetAssertHandler(failTheTest);
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
