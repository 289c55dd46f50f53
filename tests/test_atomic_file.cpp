// Files are replaced whole or not at all: a failed write leaves the old file as it was and no
// temporary file behind, and says why.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "SmallDisk.h"
#include "files/AtomicFile.h"

namespace {

// Reads the file byte for byte. A file that cannot be opened reads as an empty string, which
// matches none of the texts expected here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream is closed at the end of the statement, so the bytes are in the file when this
// returns.
void writePlain(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Leaves out just "." and "..", so comparing the whole set shows a leftover temporary file
// whatever its name. A folder that cannot be opened gives an empty set.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Follows links. The mask drops the file type and keeps the permission, setuid, setgid and sticky
// bits; if stat fails, the zeroed struct gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// umask() tells the old mask only while setting a new one, so the process runs with mask 0 until
// the second call puts it back.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

const std::string oldText = "dwell 5s\n1000\n";
const std::string newText = "dwell 1s\n2000\n3000\n";

}  // namespace

TEST(AtomicFile, NewFileGetsTheBytesAndTheUsualPermissions) {
    TempDir dir;
    std::string reason;
    ASSERT_TRUE(replaceFile(dir.file("new.frq"), newText, reason)) << reason;
    EXPECT_EQ(readAll(dir.file("new.frq")), newText);
    // With a umask of 022, for example, the new file must have mode 0644.
    EXPECT_EQ(modeOf(dir.file("new.frq")), 0666 & ~currentUmask());
    EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"new.frq"});
}

TEST(AtomicFile, ExistingFileIsReplacedAndKeepsItsPermissions) {
    TempDir dir;
    for (mode_t mode : {0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.file("program.frq");
        // Far longer than the 19 bytes of newText, so a write over the old bytes without cutting
        // the file would leave a tail of x.
        writePlain(path, std::string(5000, 'x'));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        std::string reason;
        ASSERT_TRUE(replaceFile(path, newText, reason)) << reason;
        EXPECT_EQ(readAll(path), newText);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"program.frq"});
    }
}

TEST(AtomicFile, LinkStaysAndItsTargetIsReplaced) {
    TempDir dir;
    writePlain(dir.file("real.frq"), oldText);
    // The relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(symlink("real.frq", dir.file("link.frq").c_str()), 0);
    std::string reason;
    ASSERT_TRUE(replaceFile(dir.file("link.frq"), newText, reason)) << reason;
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were still there.
    struct stat link {};
    ASSERT_EQ(lstat(dir.file("link.frq").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readAll(dir.file("real.frq")), newText);
}

// Each way a write can fail leaves what was there, no temporary file, and the system's reason.
TEST(AtomicFile, FailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    TempDir dir;
    writePlain(dir.file("program.frq"), oldText);
    ASSERT_EQ(mkdir(dir.file("folder.frq").c_str(), 0755), 0);
    std::string reason;

    EXPECT_FALSE(replaceFile(dir.file("missing/program.frq"), newText, reason));
    EXPECT_EQ(reason, "No such file or directory");

    // Cleared before each further attempt, so a reason left by the previous failure cannot satisfy
    // the next check.
    reason.clear();
    EXPECT_FALSE(replaceFile(dir.file("folder.frq"), newText, reason));
    EXPECT_EQ(reason, "Is a directory");

    reason.clear();
    {
        // newText has 19 bytes, so a limit of 8 stops the write part way. The block confines the
        // limit to this one call.
        FileSizeLimit limit(8);
        EXPECT_FALSE(replaceFile(dir.file("program.frq"), newText, reason));
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(readAll(dir.file("program.frq")), oldText);

    // One look after the three failures covers them together. The extra parentheses keep the comma
    // between the names from splitting the macro's arguments.
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"folder.frq", "program.frq"}));
}

// A 4 KiB program saved over its old version on a full disk: the old version stays.
TEST(AtomicFile, FullDiskLeavesTheOldFileWhole) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no small disk for this test: " << disk.why();
    const std::string path = disk.folder() + "/program.frq";
    const std::string old(4094, 'o');
    writePlain(path, old);
    // Filled only after the old version is written, which needs room itself.
    disk.fill();
    std::string reason;
    EXPECT_FALSE(replaceFile(path, std::string(4096, 'n'), reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(namesIn(disk.folder()), (std::set<std::string>{"filler", "program.frq"}));
}
