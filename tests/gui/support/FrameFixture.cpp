/*
 * Gives a window test its own directory tree and drives a real MyFrame in it by pumping events on
 * the test's thread. SetUp makes the directories and points HOME and XDG_CONFIG_HOME at them, so
 * it must run before settings are written or a window opens. Settings and the generator's port
 * that the window should find at its start go in before openFrame. The waits go through pumpUntil,
 * so the window goes on working while a test waits for it.
 */
#include "FrameFixture.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "BoundedWait.h"
#include "LogCapture.h"

namespace {

void processQueuedWork() {
    // With true, a nested call returns quietly; without it wx raises an assertion on a recursive
    // yield.
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    // Work already queued runs before `done` is first asked.
    processQueuedWork();
    return waitUntil(done, std::chrono::milliseconds(timeoutMs), [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        processQueuedWork();
    });
}

void pumpFor(int millis) {
    // The condition cannot hold, so the wait lasts the whole time.
    pumpUntil([] { return false; }, millis);
}

void FrameFixture::SetUp() {
    char pattern[] = "/tmp/zelt-gui-XXXXXX";
    // mkdtemp writes the final name over the X's, hence a writable array and not a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    rootDir = pattern;
    appDir = rootDir + "/app";
    dataDir = rootDir + "/data";
    configHome = rootDir + "/config";
    ASSERT_TRUE(wxMkdir(appDir));
    ASSERT_TRUE(wxMkdir(dataDir));
    homeVar = std::make_unique<ScopedEnv>("HOME", (rootDir + "/home").utf8_string());
    configVar = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", configHome.utf8_string());
    LogCapture::clear();
}

void FrameFixture::TearDown() {
    // The weak reference is null when the test has closed the window itself. The window goes
    // first, while its generator, environment and directory still exist.
    if (frame) closeFrame();
    generator.reset();
    configVar.reset();
    homeVar.reset();
    wxFileName::Rmdir(rootDir, wxPATH_RMDIR_RECURSIVE);
}

wxString FrameFixture::settingsFile() const {
    return configHome + "/zelt/zelt.cfg";
}

void FrameFixture::writeSettings(std::initializer_list<std::pair<const char*, wxString>> entries) {
    wxFileName::Mkdir(configHome + "/zelt", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Entries already in the file stay; the new ones reach the disk when `config` is destroyed on
    // return.
    wxFileConfig config("", "", settingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    for (const auto& entry : entries) config.Write(entry.first, entry.second);
}

bool FrameFixture::hasSetting(const char* key) const {
    if (!wxFileExists(settingsFile())) return false;
    wxFileConfig config("", "", settingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    return config.HasEntry(key);
}

wxString FrameFixture::setting(const char* key) const {
    wxFileConfig config("", "", settingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    return config.Read(key, wxString());
}

wxString FrameFixture::writeFile(const wxString& name, const wxString& text) const {
    wxString path = dataDir + "/" + name;
    wxFFile file(path, "w");
    file.Write(text);
    return path;
}

wxString FrameFixture::readFile(const wxString& path) {
    wxString text;
    wxFFile file(path, "r");
    if (file.IsOpened()) file.ReadAll(&text);
    return text;
}

wxString FrameFixture::startGenerator(bool silent) {
    sim::Options options;
    options.model = sim::Model{1, 1, 0};
    options.silent = silent;
    generator = std::make_unique<sim::Generator>(options);
    EXPECT_TRUE(generator->start()) << generator->error();
    wxString device = generator->path();
    writeSettings({{"port", device}});
    return device;
}

std::size_t FrameFixture::identificationRequests() const {
    std::size_t count = 0;
    for (const sim::Command& cmd : sim::decodeAll(generator->received(), sim::Model{1, 1, 0}))
        if (cmd.kind == sim::Command::Kind::identify) ++count;
    return count;
}

MyFrame& FrameFixture::openFrame(std::initializer_list<wxString> args) {
    StartupOptions options;
    options.executablePath = appDir + "/zelt";
    options.args.Add(options.executablePath);
    for (const wxString& arg : args) options.args.Add(arg);
    // wx deletes the window after it is closed, so the fixture holds just a weak reference, whose
    // turning null is what closeFrame waits for.
    frame = new MyFrame("Zelt", wxPoint(50, 50), wxSize(640, 480), wxDEFAULT_FRAME_STYLE, options,
                        &dialogs);
    frame->Show(true);
    processQueuedWork();
    return *frame;
}

void FrameFixture::closeFrame() {
    // true forces the close: the window's handler cannot veto it.
    frame->Close(true);
    EXPECT_TRUE(pumpUntil([this] { return !frame; }, 30000)) << "the window did not go";
}

void FrameFixture::command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    // The handler runs before this returns; no menu is involved, so a disabled menu item would not
    // stop the command.
    frame->ProcessWindowEvent(event);
}

bool FrameFixture::waitForLabel(DisplayTarget::Label which, const wxString& text, int timeoutMs) {
    return pumpUntil([&] { return labelText(which) == text; }, timeoutMs);
}

bool FrameFixture::waitForRunEnd(int timeoutMs) {
    return pumpUntil(
        [this] { return !peer().run().engineActive() && peer().editor()->IsEditable(); },
        timeoutMs);
}
