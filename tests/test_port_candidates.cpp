// The ports the port question offers besides the serial devices: links to pseudo-terminals.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <algorithm>
#include <vector>

#include "ScratchDirectory.h"
#include "serial/PortCandidates.h"

// GoogleTest finds this overload through the namespace of wxString, the global one, so it has to
// stay outside the unnamed namespace below.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

namespace {

// Keeps wxWidgets initialised around all tests of the program. A failed assertion in SetUp makes
// GoogleTest skip the tests instead of running them without the library.
class ToolkitEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it, so nothing here may.
const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A /dev of the test's own under "dev", and two folders a simulator may leave its link in.
class PortCandidatesTest : public ScratchDirectory {
  protected:
    // The order of the folders matters: the entries expected below list the links of work before
    // those of tmp.
    PortPlaces places() const {
        PortPlaces p;
        p.devRoot = root + "/dev";
        p.linkFolders.Add(root + "/work");
        p.linkFolders.Add(root + "/tmp");
        return p;
    }
    // The entries after the nine COM ports and the serial devices of the fake /dev.
    std::vector<SerialPortEntry> beyondSerialDevices() const {
        // Skips as many entries as a scan of the same /dev returns. This holds only while those
        // entries come first and the list is no shorter than the scan, which the test using it
        // checks beforehand.
        const std::vector<SerialPortEntry> all = portCandidates(places());
        const std::size_t serial = scanSerialPorts(places().devRoot).size();
        return {all.begin() + static_cast<std::ptrdiff_t>(serial), all.end()};
    }
};

}  // namespace

TEST_F(PortCandidatesTest, LinksToPseudoTerminalsFollowTheSerialDevices) {
    touch("dev/ttyUSB0");
    touch("dev/pts/3");
    touch("dev/pts/4");
    link("work/gen", root + "/dev/pts/3");
    // A relative target is resolved from the folder that holds the link, so this one must come out
    // as the full path of dev/pts/4.
    link("work/relative", "../dev/pts/4");
    link("tmp/zelt-sim", root + "/dev/pts/4");
    // No dev/pts/9 is created, so the link dangles; it is still offered, but marked as not
    // present.
    link("tmp/gone", root + "/dev/pts/9");         // the simulator has ended
    link("tmp/elsewhere", root + "/dev/ttyUSB0");  // not a pseudo-terminal
    touch("tmp/plain");
    touch("work/pts-named-file");

    const std::vector<SerialPortEntry> serial = scanSerialPorts(root + "/dev");
    const std::vector<SerialPortEntry> all = portCandidates(places());
    ASSERT_GE(all.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i) EXPECT_EQ(all[i].name, serial[i].name) << i;

    // Within a folder the entries are sorted by name, not by creation: gone comes before zelt-sim
    // although it was linked later. Two links to the same terminal, relative and zelt-sim, both
    // stay in the list.
    const struct {
        wxString name;
        wxString device;
        bool present;
    } expected[] = {
        {root + "/work/gen", root + "/dev/pts/3", true},
        {root + "/work/relative", root + "/dev/pts/4", true},
        {root + "/tmp/gone", root + "/dev/pts/9", false},
        {root + "/tmp/zelt-sim", root + "/dev/pts/4", true},
    };
    const std::vector<SerialPortEntry> links = beyondSerialDevices();
    // Has to be an ASSERT, because the loop indexes expected by the size of links.
    ASSERT_EQ(links.size(), std::size(expected));
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(links[i].name, expected[i].name);
        EXPECT_EQ(links[i].device, expected[i].device);
        EXPECT_EQ(links[i].present, expected[i].present);
    }
}

TEST_F(PortCandidatesTest, AFolderNamedTwiceOrMissingAddsNothingMore) {
    touch("dev/pts/0");
    link("work/gen", root + "/dev/pts/0");
    PortPlaces p = places();
    // The same folder as work, spelled with a trailing slash, so comparing the plain strings would
    // not reveal the repeat.
    p.linkFolders.Add(root + "/work/");
    p.linkFolders.Add(root + "/missing");
    const std::vector<SerialPortEntry> all = portCandidates(p);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [&](const SerialPortEntry& e) { return e.name == root + "/work/gen"; }),
              1);
    // The total also rules out a second entry under another spelling, such as one with a double
    // slash, which the count by name would miss.
    EXPECT_EQ(all.size(), scanSerialPorts(p.devRoot).size() + 1);
}

// Needs no scratch directory, since it looks at the paths alone and does not scan them.
TEST(UsualPortPlaces, TheCurrentFolderAndTmp) {
    const PortPlaces places = usualPortPlaces();
    EXPECT_EQ(places.devRoot, "/dev");
    ASSERT_EQ(places.linkFolders.size(), 2u);
    EXPECT_EQ(places.linkFolders[0], wxGetCwd());
    EXPECT_EQ(places.linkFolders[1], "/tmp");
}
