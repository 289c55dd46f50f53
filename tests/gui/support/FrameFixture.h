#pragma once
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/weakref.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "window/MyFrame.h"
#include "MyFrameTestPeer.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "SimGenerator.h"

// Processes the window's queued work until `done` holds; false after timeoutMs.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Processes the queued work for a while, for checks that something does not happen.
void pumpFor(int millis);

// A window whose executable lies in a fresh temporary directory, with HOME and XDG_CONFIG_HOME
// there too (so its settings file is the test's), scripted dialogs and, when asked for, a
// simulated generator.
class FrameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file in the user's configuration folder, written or read directly.
    void writeSettings(std::initializer_list<std::pair<const char*, wxString>> entries);
    bool hasSetting(const char* key) const;
    wxString setting(const char* key) const;
    wxString settingsFile() const;
    // A file in the data directory; returns its full path.
    wxString writeFile(const wxString& name, const wxString& text) const;
    static wxString readFile(const wxString& path);

    // Starts the simulated generator and stores its device as the port.
    wxString startGenerator(bool silent = false);
    std::size_t identificationRequests() const;

    // Creates and shows the window with `args` after the program's name.
    MyFrame& openFrame(std::initializer_list<wxString> args = {});
    // Closes the window without a question, as a quit that nobody answers does, and waits until
    // it is gone.
    void closeFrame();
    void command(int id);
    MyFrameTestPeer peer() { return MyFrameTestPeer(*frame); }
    wxString labelText(DisplayTarget::Label which) { return peer().labelText(which); }
    bool waitForLabel(DisplayTarget::Label which, const wxString& text, int timeoutMs = 10000);
    bool waitForRunEnd(int timeoutMs = 20000);

    wxString appDir;
    wxString dataDir;
    wxString configHome;  // XDG_CONFIG_HOME
    ScriptedDialogs dialogs;
    std::unique_ptr<sim::Generator> generator;
    wxWeakRef<MyFrame> frame;

  private:
    wxString rootDir;
    std::unique_ptr<ScopedEnv> homeVar;
    std::unique_ptr<ScopedEnv> configVar;
};
