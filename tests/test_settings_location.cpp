// Where zelt.cfg lies: beside the executable only where a file already is, otherwise in the
// user's configuration folder, for root and for an ordinary user alike.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>

#include <string>

#include "AsOrdinaryUser.h"
#include "ChildProcess.h"
#include "ScopedEnv.h"
#include "ToolkitInit.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// HOME is a fresh folder and XDG_CONFIG_HOME is unset unless a test sets it; `app` stands for the
// folder of the executable, writable by whoever runs the test (as /usr/bin is for root).
class SettingsLocationTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureToolkit(); }

    TempDir home;
    TempDir app;
    TempDir xdg;
    ScopedEnv homeVar{"HOME", home.path};
    ScopedEnv xdgVar{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(SettingsLocationTest, PlacesAreTakenInOrder) {
    const std::string besideFile = app.file("zelt.cfg");
    const std::string xdgFile = xdg.file("zelt/zelt.cfg");
    const std::string homeFile = home.file(".config/zelt/zelt.cfg");
    struct Case {
        const char* what;
        bool fileBeside;
        std::optional<std::string> xdgConfigHome;
        std::string appDir;
        std::string expected;
    };
    const Case cases[] = {
        {"a file beside the executable wins", true, xdg.path, app.path, besideFile},
        {"no file beside: the XDG folder", false, xdg.path, app.path, xdgFile},
        {"no file beside, no XDG: ~/.config", false, std::nullopt, app.path, homeFile},
        {"an empty XDG_CONFIG_HOME is unset", false, std::string(), app.path, homeFile},
        {"a relative XDG_CONFIG_HOME is ignored", false, std::string("rel/dir"), app.path,
         homeFile},
        {"no executable folder found", false, xdg.path, "", xdgFile},
        {"an executable folder that is gone", false, std::nullopt, app.file("gone"), homeFile},
    };
    for (const Case& c : cases) {
        if (c.fileBeside)
            app.write("zelt.cfg", "port=COM1\n");
        else
            ::unlink(besideFile.c_str());
        ScopedEnv xdgHere("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(SettingsLocation::filePath(c.appDir).utf8_string(), c.expected) << c.what;
    }
}

// A HOME that names no absolute folder counts as unset: the home folder is then the user's entry
// in the password database, for the window and zelt-run alike.
TEST_F(SettingsLocationTest, EmptyOrRelativeHomeCountsAsUnset) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string userHome = entry->pw_dir;
    const std::string expected = (userHome == "/" ? "" : userHome) + "/.config/zelt/zelt.cfg";
    const struct {
        const char* what;
        std::optional<std::string> home;
    } cases[] = {{"unset", std::nullopt},
                 {"empty", std::string()},
                 {"relative", std::string("home")},
                 {"relative with a dot", std::string("./home")}};
    for (const auto& c : cases) {
        ScopedEnv homeHere("HOME", c.home);
        EXPECT_EQ(SettingsLocation::filePath(app.path).utf8_string(), expected) << c.what;
    }
}

// A folder called zelt.cfg is not a settings file someone put there.
TEST_F(SettingsLocationTest, OnlyAFileBesideTheExecutableCounts) {
    ASSERT_EQ(::mkdir(app.file("zelt.cfg").c_str(), 0755), 0);
    EXPECT_EQ(SettingsLocation::filePath(app.path).utf8_string(),
              home.file(".config/zelt/zelt.cfg"));
}

// The executable's folder is writable here, as /usr/bin is for root: still nothing lands there.
TEST_F(SettingsLocationTest, SavedSettingsGoToTheUsersFolderNeverBesideTheExecutable) {
    const wxString path = SettingsLocation::filePath(app.path);
    EXPECT_FALSE(exists(home.file(".config"))) << "looking makes nothing";
    wxString reason;
    ASSERT_TRUE(SettingsLocation::makeFolder(path, reason)) << reason;
    { Settings(path).writePort("COM2"); }
    EXPECT_FALSE(exists(app.file("zelt.cfg")));
    wxString port;
    Settings(SettingsLocation::filePath(app.path)).readPort(port);
    EXPECT_EQ(port, "COM2");
    EXPECT_TRUE(wxFileExists(home.file(".config/zelt/zelt.cfg")));
}

TEST_F(SettingsLocationTest, MakeFolderSaysWhichFolderAndWhyWhenItCannot) {
    const std::string plainFile = home.write("plain", "x");
    wxString reason;
    EXPECT_FALSE(SettingsLocation::makeFolder(plainFile + "/zelt/zelt.cfg", reason));
    EXPECT_EQ(reason.utf8_string(), plainFile + "/zelt: Not a directory");

    home.write("zelt-file", "x");
    reason.clear();
    EXPECT_FALSE(SettingsLocation::makeFolder(home.file("zelt-file/zelt.cfg"), reason));
    EXPECT_EQ(reason.utf8_string(), home.file("zelt-file") + ": Not a directory");

    reason.clear();
    EXPECT_TRUE(SettingsLocation::makeFolder(home.file("a/b/zelt/zelt.cfg"), reason)) << reason;
    EXPECT_TRUE(wxDirExists(home.file("a/b/zelt")));
    struct stat made {};
    ASSERT_EQ(::stat(home.file("a/b/zelt").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0700u) << "the user's alone, whatever the umask";
    EXPECT_TRUE(SettingsLocation::makeFolder(home.file("a/b/zelt/zelt.cfg"), reason))
        << "an existing folder is fine";
}

// A user who may not write the folder learns why. Root may write anywhere, so this part holds
// only for an ordinary user; as root, the test runs itself as one.
TEST_F(SettingsLocationTest, MakeFolderReportsAFolderTheUserMayNotWrite) {
    if (::geteuid() == 0) {
        EXPECT_TRUE(passedAsNobody(runAsNobody()));
        return;
    }
    ::chmod(home.path.c_str(), 0500);
    wxString reason;
    EXPECT_FALSE(SettingsLocation::makeFolder(home.file(".config/zelt/zelt.cfg"), reason));
    EXPECT_EQ(reason.utf8_string(), home.file(".config") + ": Permission denied");
    ::chmod(home.path.c_str(), 0700);
}

// Everything above, once more as an ordinary user.
TEST(SettingsLocationAsUser, EveryPlaceHoldsForAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "already an ordinary user: the tests above are the proof";
    EXPECT_TRUE(passedAsNobody(runAsNobody("SettingsLocationTest.*")));
}

}  // namespace
