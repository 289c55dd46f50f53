// Where the programs find the help book and the examples: installed, moved, or in the build.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "files/DataDir.h"

namespace {

std::vector<std::string> listOf(const wxArrayString& dirs) {
    std::vector<std::string> list;
    for (const wxString& dir : dirs) list.push_back(dir.utf8_string());
    return list;
}

class DataDirFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zelt-data-dir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }

    // Builds a file below root together with its missing parent folders. A failed ASSERT leaves
    // only this helper, so the calling test goes on.
    void makeFile(const wxString& relative) {
        const wxString path = root + "/" + relative;
        ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(path), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        // The unnamed wxFFile closes at the end of the statement, so the file is complete before
        // the next lookup.
        wxFFile(path, "w").Write("x");
    }

    wxString root;
};

}  // namespace

TEST(DataDirCandidates, ProgramsDirectoryThenRelativeThenInstalled) {
    struct Case {
        const char* layout;
        const char* exeDir;
        const char* relative;
        const char* installed;
        // The expected order is the search order. From /usr/bin, ../share/zelt resolves to
        // /usr/share/zelt; when the installed path is the same, it is listed once, so the first
        // row has two entries and the second three. An empty exeDir leaves nothing to resolve the
        // relative path against, and only the installed path remains.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"installed under /usr",
         "/usr/bin",
         "../share/zelt",
         "/usr/share/zelt",
         {"/usr/bin", "/usr/share/zelt"}},
        {"configured for /usr/local, packaged under /usr",
         "/usr/bin",
         "../share/zelt",
         "/usr/local/share/zelt",
         {"/usr/bin", "/usr/share/zelt", "/usr/local/share/zelt"}},
        {"moved to another prefix",
         "/opt/zelt-2/bin",
         "../share/zelt",
         "/usr/local/share/zelt",
         {"/opt/zelt-2/bin", "/opt/zelt-2/share/zelt", "/usr/local/share/zelt"}},
        {"build tree",
         "/src/build/frontend",
         "../share/zelt",
         "/usr/local/share/zelt",
         {"/src/build/frontend", "/src/build/share/zelt", "/usr/local/share/zelt"}},
        {"custom data dir", "/opt/z/bin", "../data", "/opt/z/data", {"/opt/z/bin", "/opt/z/data"}},
        {"trailing separators",
         "/usr/bin/",
         "../share/zelt/",
         "/usr/share/zelt/",
         {"/usr/bin", "/usr/share/zelt"}},
        {"executable's directory unknown",
         "",
         "../share/zelt",
         "/usr/share/zelt",
         {"/usr/share/zelt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listOf(dataDirCandidates(c.exeDir, c.relative, c.installed)), c.expected)
            << c.layout;
    }
}

TEST(DataDirCandidates, ThisBuildsLayoutIsRelativeAndEndsInZelt) {
    EXPECT_FALSE(wxIsAbsolutePath(relativeDataDir())) << relativeDataDir();
    EXPECT_TRUE(relativeDataDir().EndsWith("zelt")) << relativeDataDir();
    EXPECT_TRUE(wxIsAbsolutePath(installedDataDir())) << installedDataDir();
    EXPECT_TRUE(installedDataDir().EndsWith("/zelt")) << installedDataDir();
}

// Programs run from the build tree find the source's help book and examples through the
// build's mirror of the installed layout.
TEST(DataDirCandidates, BuildTreeProgramsFindTheHelpBookAndTheExamples) {
    for (const char* programDir : {"/frontend", "/tools"}) {
        // The wxString operand makes this a string concatenation; two plain literals could not be
        // added.
        const wxArrayString dirs = dataDirCandidates(ZELT_BINARY_DIR + wxString(programDir));
        const wxString book = findDataFile(dirs, "help/zelt.hhp");
        ASSERT_FALSE(book.empty()) << programDir;
        EXPECT_TRUE(wxFileExists(book)) << book;
        // An empty result would turn into /demo.frq at the root of the file system, so a missing
        // examples folder fails here as well.
        EXPECT_TRUE(wxFileExists(findDataFile(dirs, "examples") + "/demo.frq")) << programDir;
    }
}

TEST_F(DataDirFiles, FirstDirectoryHoldingTheFileWins) {
    // The list is made once, while the folders are still empty, so the lookups below must check
    // the disk anew. Files then appear from the last candidate to the first: usr/share/zelt,
    // opt/share/zelt, opt/bin. In this order, each new file has to win over the ones already
    // there.
    const wxArrayString dirs =
        dataDirCandidates(root + "/opt/bin", "../share/zelt", root + "/usr/share/zelt");
    EXPECT_EQ(findDataFile(dirs, "help/zelt.hhp"), "") << "nothing there yet";

    makeFile("usr/share/zelt/help/zelt.hhp");
    EXPECT_EQ(findDataFile(dirs, "help/zelt.hhp"), root + "/usr/share/zelt/help/zelt.hhp");

    makeFile("opt/share/zelt/help/zelt.hhp");
    EXPECT_EQ(findDataFile(dirs, "help/zelt.hhp"), root + "/opt/share/zelt/help/zelt.hhp")
        << "a moved install uses its own data, not the configured place";

    makeFile("opt/bin/help/zelt.hhp");
    EXPECT_EQ(findDataFile(dirs, "help/zelt.hhp"), root + "/opt/bin/help/zelt.hhp");
}

TEST_F(DataDirFiles, DirectoriesAreFoundLikeFiles) {
    makeFile("share/zelt/examples/demo.frq");
    // makeFile created examples as a parent folder, and that folder is the match; help was not
    // created, so its lookup gives an empty string.
    const wxArrayString dirs = dataDirCandidates(root + "/bin", "../share/zelt", "/nonexistent");
    EXPECT_EQ(findDataFile(dirs, "examples"), root + "/share/zelt/examples");
    EXPECT_EQ(findDataFile(dirs, "help"), "");
}
