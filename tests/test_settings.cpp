/*
 * Checks the settings store and the search for the program's folder against real files in
 * temporary directories. Tests of stored values write through one Settings object, let it go out
 * of scope so that its changes reach the disk, and then read the result back through a second
 * object or as plain text. Environment variables are changed through a scope guard, because the
 * whole process shares them. The later tests put an oversized file, a FIFO or a file size limit in
 * the way and check both the reported reason and the outcome for the values or the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "settings/AppPath.h"
#include "settings/Settings.h"

// Readable failure messages for wxString comparisons.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

namespace {

// wxFileConfig asks the application's traits where user files go, so the toolkit must be up.
class ToolkitEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
// GoogleTest owns the environment object; registering it from a static initialiser puts
// wxInitialize before the first test.
const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        // mkdtemp fills in the X characters in place, so the pattern must be a writable array and
        // not a literal. The returned pointer refers to this local array, hence the copy into a
        // string.
        char pattern[] = "/tmp/zelt-settings-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        // Full access comes back first, since a test may have taken away the permissions that
        // removal needs. The fixed pattern holds no quote character, so single quotes are enough
        // for the shell.
        chmod(path.c_str(), 0700);
        std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* inName, const std::optional<std::string>& value) : name(inName) {
        // The old value is copied before the change, because the pointer from getenv may become
        // invalid once setenv or unsetenv runs. An empty optional means unset, which differs from
        // a variable set to the empty string.
        if (const char* old = std::getenv(name)) saved = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    // The pointer is kept, not the text, so the name must outlive the guard; the string literals
    // used here do.
    const char* name;
    std::optional<std::string> saved;
};

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the caller opens the path.
    std::ofstream(path) << text;
}

// Key names of the file's entries, in file order.
std::vector<std::string> keysInFile(const std::string& path) {
    std::vector<std::string> keys;
    std::istringstream lines(readText(path));
    for (std::string line; std::getline(lines, line);) {
        // The key ends at the first '=', so a value may hold more of them. Group headings such as
        // [recent] have no '=' and are skipped.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
    }
    return keys;
}

TEST(SettingsFile, AllFourKeysComeBackFromOneFile) {
    TempDir dir;
    const wxString path = dir.file("zelt.cfg");
    {
        Settings settings(path);
        EXPECT_TRUE(settings.writeFileName("morning.frq"));
        EXPECT_TRUE(settings.writeDir("/home/u/programs"));
        EXPECT_TRUE(settings.writePath("/home/u/programs/morning.frq"));
        EXPECT_TRUE(settings.writePort("/dev/ttyUSB0"));
    }
    wxString fileName, curDir, curPath, port;
    // The first object is gone by now, so the values read here must have come through the file.
    Settings settings(path);
    settings.readFile(fileName, curDir, curPath);
    settings.readPort(port);
    EXPECT_EQ(fileName, "morning.frq");
    EXPECT_EQ(curDir, "/home/u/programs");
    EXPECT_EQ(curPath, "/home/u/programs/morning.frq");
    EXPECT_EQ(port, "/dev/ttyUSB0");
}

TEST(SettingsFile, KeysStandAtTheRootInTheOrderWritten) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    {
        Settings settings(path);
        settings.writePort("COM1");
    }
    {
        // A second session adds its keys after the existing one instead of rewriting the file in a
        // fixed order, so port stays first.
        Settings settings(path);
        settings.writeFileName("a.frq");
        settings.writeDir("/d");
        settings.writePath("/d/a.frq");
    }
    EXPECT_EQ(keysInFile(path), (std::vector<std::string>{"port", "filename", "dir", "path"}));
    EXPECT_EQ(readText(path).find('['), std::string::npos) << "no group expected";
}

TEST(SettingsFile, MissingKeysLeaveTheFieldsAsTheyWere) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    writeText(path, "port=COM3\n");

    wxString fileName = "keep-name", curDir = "keep-dir", curPath = "keep-path", port = "old";
    Settings settings(path);
    settings.readFile(fileName, curDir, curPath);
    settings.readPort(port);
    EXPECT_EQ(fileName, "keep-name");
    EXPECT_EQ(curDir, "keep-dir");
    EXPECT_EQ(curPath, "keep-path");
    EXPECT_EQ(port, "COM3");
}

TEST(SettingsFile, NoFileMeansNoValuesAndNothingWritten) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    {
        wxString port = "unchanged";
        Settings settings(path);
        settings.readPort(port);
        EXPECT_EQ(port, "unchanged");
    }
    EXPECT_FALSE(wxFileExists(path)) << "closing without a change writes nothing";
}

wxArrayString paths(std::initializer_list<const char*> items) {
    wxArrayString list;
    for (const char* item : items) list.Add(item);
    return list;
}

TEST(RecentFiles, ComeBackInTheirOrderFromAGroupAfterTheFourKeys) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    {
        Settings settings(path);
        settings.writePort("COM1");
        EXPECT_TRUE(settings.writeRecentFiles(paths({"/d/c.frq", "/d/b.frq", "/d/a.frq"})));
    }
    {
        // These keys are new, and the file already holds the [recent] group. They must go in above
        // its heading, since a key below it would belong to the group.
        Settings settings(path);
        settings.writeFileName("c.frq");
        settings.writeDir("/d");
        settings.writePath("/d/c.frq");
    }
    EXPECT_EQ(Settings(path).readRecentFiles(), paths({"/d/c.frq", "/d/b.frq", "/d/a.frq"}));
    EXPECT_EQ(keysInFile(path), (std::vector<std::string>{"port", "filename", "dir", "path",
                                                          "file1", "file2", "file3"}));
    const std::string text = readText(path);
    EXPECT_LT(text.find("path="), text.find("[recent]"));
}

TEST(RecentFiles, AShorterListLeavesNoOldEntriesAndAtMostNineAreKept) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    // Two more than are kept: entries 1 to 9 survive from the front of the list, and 10 and 11 are
    // dropped.
    wxArrayString eleven;
    for (int i = 1; i <= 11; ++i) eleven.Add(wxString::Format("/d/%d.frq", i));
    { Settings(path).writeRecentFiles(eleven); }
    wxArrayString kept = Settings(path).readRecentFiles();
    ASSERT_EQ(kept.size(), 9u);
    EXPECT_EQ(kept[0], "/d/1.frq");
    EXPECT_EQ(kept[8], "/d/9.frq");

    { Settings(path).writeRecentFiles(paths({"/d/only.frq"})); }
    EXPECT_EQ(Settings(path).readRecentFiles(), paths({"/d/only.frq"}));
    { Settings(path).writeRecentFiles(wxArrayString()); }
    EXPECT_TRUE(Settings(path).readRecentFiles().empty());
    // An empty list takes the group heading away too, not just its entries.
    EXPECT_EQ(readText(path).find("[recent]"), std::string::npos);
}

TEST(RecentFiles, NoneStoredIsAnEmptyListAndAnUnchangedListWritesNothing) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    EXPECT_TRUE(Settings(path).readRecentFiles().empty());
    { Settings(path).writeRecentFiles(wxArrayString()); }
    EXPECT_FALSE(wxFileExists(path));
}

// The generator of the last identification: written as numbers in a group of its own, read
// back whole or not at all.
TEST(IdentifiedGenerator, ComesBackFromItsGroupOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    // The value -1 marks the variables as untouched, so a failed read that stored something would
    // show.
    int model = -1, crystal = -1, clock = -1;
    EXPECT_FALSE(Settings(path).readGenerator(model, crystal, clock));
    EXPECT_EQ(model, -1);
    {
        Settings settings(path);
        settings.writePort("/dev/ttyUSB0");
        EXPECT_TRUE(settings.writeGenerator(2, 0, 1));
    }
    ASSERT_TRUE(Settings(path).readGenerator(model, crystal, clock));
    EXPECT_EQ(std::vector<int>({model, crystal, clock}), std::vector<int>({2, 0, 1}));
    EXPECT_NE(readText(path).find("[generator]\nmodel=2\ncrystal=0\nclock=1\n"), std::string::npos)
        << readText(path);

    // The first text lacks clock, the second has a word for model. The other values are readable,
    // but a partial result counts as failure, so the three variables must keep -1.
    const char* damaged[] = {"[generator]\nmodel=3\ncrystal=1\n",
                             "[generator]\nmodel=three\ncrystal=1\nclock=0\n"};
    for (const char* text : damaged) {
        std::ofstream(path) << text;
        model = crystal = clock = -1;
        EXPECT_FALSE(Settings(path).readGenerator(model, crystal, clock)) << text;
        EXPECT_EQ(std::vector<int>({model, crystal, clock}), std::vector<int>({-1, -1, -1}))
            << text;
    }
}

// Stored values are paths and port names; text from the environment must not leak into them.
TEST(SettingsFile, ValuesAreNotExpandedOnRead) {
    // HOME gets a known value of its own, so an expanded $HOME would give a visibly different
    // path.
    ScopedEnv home("HOME", std::string("/root-of-someone-else"));
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    const wxString odd[] = {"$HOME/programs", "${HOME}/x", "%HOME%\\y", "  spaced  ", "a=b;c#d"};
    {
        Settings settings(path);
        settings.writeDir(odd[0]);
        settings.writePath(odd[1]);
        settings.writeFileName(odd[2]);
        settings.writePort(odd[3]);
    }
    // Written directly and not through Settings, so the dollar sign reaches the reader without any
    // escaping that writing might add.
    writeText(dir.file("by-hand.cfg"), "path=$HOME/by-hand.frq\n");

    wxString fileName, curDir, curPath, port, byHand;
    Settings(path).readFile(fileName, curDir, curPath);
    Settings(path).readPort(port);
    wxString unusedName, unusedDir;
    Settings(dir.file("by-hand.cfg")).readFile(unusedName, unusedDir, byHand);
    EXPECT_EQ(curDir, odd[0]);
    EXPECT_EQ(curPath, odd[1]);
    EXPECT_EQ(fileName, odd[2]);
    EXPECT_EQ(port, odd[3]);
    EXPECT_EQ(byHand, "$HOME/by-hand.frq");
}

class ApplicationPath : public ::testing::Test {
  protected:
    void SetUp() override {
        mkdir(cwd.file("bin").c_str(), 0755);
        mkdir(pathDir.file("tools").c_str(), 0755);
        // These are plain files without execute permission; the lookup on PATH is expected to find
        // zelt-on-path all the same.
        writeText(cwd.file("bin/zelt"), "");
        writeText(pathDir.file("tools/zelt-on-path"), "");
    }

    TempDir cwd;
    // Declared before pathVar, whose initialiser calls pathDir.file; members are constructed in
    // the order of declaration.
    TempDir pathDir;
    ScopedEnv pathVar{"PATH", pathDir.file("tools") + ":/nonexistent-dir"};
    ScopedEnv appVar{"ZELT_TEST_APP_DIR", std::string("/opt/zelt-from-variable")};
    ScopedEnv emptyVar{"ZELT_TEST_EMPTY_VAR", std::string("")};
};

TEST_F(ApplicationPath, StepsAreTakenInOrder) {
    struct Case {
        const char* what;
        std::string argv0;
        std::string cwd;
        std::string variable;
        std::string expected;
    };
    // The cases go from the variable to an absolute argv0, then argv0 joined to cwd, then PATH; an
    // empty result means that nothing fitted. The last case relies on /etc/passwd being present on
    // the machine that runs the tests.
    const Case cases[] = {
        {"variable first", "/usr/bin/zelt", "", "ZELT_TEST_APP_DIR", "/opt/zelt-from-variable"},
        {"empty variable is skipped", "/usr/bin/zelt", "", "ZELT_TEST_EMPTY_VAR", "/usr/bin"},
        {"unset variable is skipped", "/usr/bin/zelt", "", "ZELT_TEST_UNSET_VAR", "/usr/bin"},
        {"absolute argv0", "/usr/local/bin/zelt", cwd.path, "", "/usr/local/bin"},
        {"absolute argv0 need not exist", "/no/such/zelt", "", "", "/no/such"},
        {"relative to cwd", "bin/zelt", cwd.path, "", cwd.file("bin")},
        {"cwd with a slash", "bin/zelt", cwd.path + "/", "", cwd.file("bin")},
        {"found on PATH", "zelt-on-path", cwd.path, "", pathDir.file("tools")},
        {"nowhere", "zelt-nowhere", cwd.path, "", ""},
        {"empty cwd is the root", "etc/passwd", "", "", "/etc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findAppPath(c.argv0, c.cwd, c.variable), c.expected) << c.what;
    }
}

}  // namespace

// A settings file far larger than four keys could make is not read: every key is missing, the
// reason names the file, and reading it costs nothing. One just at the bound is read.
TEST(SettingsFile, FileOverTheBoundIsNotReadAndSaysWhy) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    const std::string start = "port=/dev/ttyS7\n#";
    for (const std::uint64_t size : {Settings::maxFileBytes, Settings::maxFileBytes + 1}) {
        SCOPED_TRACE(size);
        // The trailing # in start turns the filler into a comment, so its length cannot change a
        // value. At the bound the parts are 17 + 1048558 + 1 = 1048576 bytes; the second round has
        // one x more.
        writeText(path, start + std::string(size - start.size() - 1, 'x') + "\n");
        Settings settings(path);
        wxString port;
        settings.readPort(port);
        if (size <= Settings::maxFileBytes) {
            EXPECT_EQ(port, "/dev/ttyS7");
            EXPECT_EQ(settings.readProblem(), "");
        } else {
            EXPECT_EQ(port, "");
            EXPECT_EQ(settings.readProblem(),
                      "The settings file " + path +
                          " is too large (1048577 bytes, at most 1 MiB); the defaults are used.");
        }
    }
}

// A FIFO in the file's place would block the start until someone writes to it.
TEST(SettingsFile, SomethingOtherThanAPlainFileIsNotRead) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Nothing writes to the FIFO, so a blocking open for reading, here or in readPort, would hang
    // the test instead of failing it.
    Settings settings(path);
    wxString port;
    settings.readPort(port);
    EXPECT_EQ(port, "");
    EXPECT_EQ(settings.readProblem(),
              "The settings file " + path + " is not a plain file; the defaults are used.");
}

// A save that fails leaves the old file whole and says which file and why.
TEST(SettingsFile, FailedSaveKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    writeText(path, "port=COM1\n");
    Settings settings(path);
    settings.writePath("/home/u/programs/a-rather-long-name-for-a-program.frq");
    wxString problem;
    {
        // The limit is confined to this block, so that the checks below run without it. Saving
        // inside it is expected to end in EFBIG, whose system text is the "File too large" of the
        // message.
        FileSizeLimit limit(16);
        EXPECT_FALSE(settings.save(problem));
    }
    EXPECT_EQ(problem, "Could not write the settings file " + path + ": File too large");
    EXPECT_EQ(readText(path), "port=COM1\n");
    // Saved changes are dealt with; nothing is written again when the object goes.
    EXPECT_TRUE(settings.save(problem));
}

// Only a changed value rewrites the file.
TEST(SettingsFile, WritingTheStoredValuesAgainLeavesTheFileAlone) {
    TempDir dir;
    const std::string path = dir.file("zelt.cfg");
    writeText(path, "# mine\nport=COM1\n");
    // A replacement file made from scratch would get its mode from the umask, typically 0644, so
    // 0600 shows at the end whether rewriting kept the mode.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    {
        Settings settings(path);
        settings.writePort("COM1");
    }
    EXPECT_EQ(readText(path), "# mine\nport=COM1\n");
    {
        Settings settings(path);
        settings.writePort("COM2");
    }
    EXPECT_EQ(readText(path), "# mine\nport=COM2\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
