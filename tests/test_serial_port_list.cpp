// The ports the port question offers, scanned from a fake device directory.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <vector>

#include "ScratchDirectory.h"
#include "serial/SerialPortList.h"

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace, where wxString itself is declared. Within the unnamed namespace below, that lookup
// would miss it.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

namespace {

class ToolkitEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
// The call runs while statics are initialised, so the environment is registered before the tests
// start; GoogleTest takes ownership of the object. The variable exists just to make the call
// happen.
const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A /dev of the test's own.
using FakeDevTree = ScratchDirectory;

struct Expected {
    wxString name;
    wxString device;
    bool present;
};

void expectEntries(const std::vector<SerialPortEntry>& entries,
                   const std::vector<Expected>& expected) {
    // The loop indexes both lists by the same i, so unequal sizes must end the helper here. The
    // ASSERT returns from this function alone; the calling test goes on.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].device, expected[i].device);
        EXPECT_EQ(entries[i].present, expected[i].present);
    }
}

}  // namespace

TEST_F(FakeDevTree, ComPortsFirstThenTheSerialDevicesPresentInNaturalOrder) {
    // The names are created out of order, ttyS10 before ttyS9 and ttyUSB10 before ttyUSB1, so the
    // order of the result must come from the scan. null and tty1 are decoys that must not appear
    // in it.
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS9", "ttyUSB10", "ttyUSB1", "ttyUSB0",
                             "ttyACM0", "null", "tty1", "serial/by-id/usb-FTDI_FT232R-if00-port0"})
        touch(name);
    // The target ttyUSB7 is never created, so this link dangles. The scan still lists it under the
    // link's name, with the target as device and present false.
    link("serial/by-id/usb-gone-if00", root + "/ttyUSB7");
    const wxString d = root + "/";
    // COM1 to COM9 stand for ttyS0 to ttyS8 and are listed even when absent. From ttyS9 on, a port
    // appears under its own path, and numbers compare as numbers, 9 before 10.
    expectEntries(scanSerialPorts(root),
                  {{"COM1", d + "ttyS0", true},
                   {"COM2", d + "ttyS1", true},
                   {"COM3", d + "ttyS2", false},
                   {"COM4", d + "ttyS3", false},
                   {"COM5", d + "ttyS4", false},
                   {"COM6", d + "ttyS5", false},
                   {"COM7", d + "ttyS6", false},
                   {"COM8", d + "ttyS7", false},
                   {"COM9", d + "ttyS8", false},
                   {d + "ttyS9", d + "ttyS9", true},
                   {d + "ttyS10", d + "ttyS10", true},
                   {d + "ttyUSB0", d + "ttyUSB0", true},
                   {d + "ttyUSB1", d + "ttyUSB1", true},
                   {d + "ttyUSB10", d + "ttyUSB10", true},
                   {d + "ttyACM0", d + "ttyACM0", true},
                   {d + "serial/by-id/usb-FTDI_FT232R-if00-port0",
                    d + "serial/by-id/usb-FTDI_FT232R-if00-port0", true},
                   {d + "serial/by-id/usb-gone-if00", d + "ttyUSB7", false}});
}

TEST_F(FakeDevTree, WithoutADeviceDirectoryOnlyTheNineComPortsAllAbsent) {
    std::vector<SerialPortEntry> entries = scanSerialPorts(root + "/missing");
    ASSERT_EQ(entries.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(entries[i].name, wxString::Format("COM%d", i + 1));
        EXPECT_FALSE(entries[i].present);
    }
}

TEST_F(FakeDevTree, AnyNameIsDescribedByTheDeviceTheLinkWouldOpen) {
    touch("ttyS2");
    touch("ttyGEN");
    const wxString elsewhere = root + "/elsewhere/gen";
    touch("elsewhere/gen");
    // COM3 gives ttyS2, one number less, while COM12 lies beyond the nine and is taken as a file
    // name below the root. An absolute path is used as it stands.
    const Expected cases[] = {
        {"COM3", root + "/ttyS2", true},    {"COM4", root + "/ttyS3", false},
        {"ttyGEN", root + "/ttyGEN", true}, {"COM12", root + "/COM12", false},
        {elsewhere, elsewhere, true},       {"/no/such/device", "/no/such/device", false},
    };
    for (const Expected& c : cases) {
        SerialPortEntry entry = describeSerialPort(c.name, root);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.device, c.device) << c.name;
        EXPECT_EQ(entry.present, c.present) << c.name;
    }
}

TEST_F(FakeDevTree, ThePortInUseIsOfferedWhateverItIs) {
    touch("ttyUSB0");
    // The scan gives ten entries here, nine COM ports and ttyUSB0 at index 9, so a port it does
    // not list lands at index 10 and makes the count 11.
    const struct {
        wxString current;
        std::size_t count;
        int index;
    } cases[] = {
        {"", 10, 0},                 // nothing in use: COM1
        {"COM5", 10, 4},             // listed already
        {root + "/ttyUSB0", 10, 9},  // found by the scan
        {"/tmp/gen", 11, 10},        // a typed path is appended
        {"COM12", 11, 10},           // so is a name beyond the nine
        {"com5", 11, 10},            // names are compared as written
    };
    for (const auto& c : cases) {
        std::vector<SerialPortEntry> entries =
            withPortInUse(scanSerialPorts(root), c.current, root);
        EXPECT_EQ(entries.size(), c.count) << c.current;
        EXPECT_EQ(entryIndex(entries, c.current), c.index) << c.current;
        if (!c.current.empty()) {
            EXPECT_EQ(entries[c.index].name, c.current);
        }
    }
}
