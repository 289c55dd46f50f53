#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "files/FileIO.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    if (from + count > bytes.size()) return {};
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

std::uint32_t bigEndianAt(const Bytes& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
           std::uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

const std::size_t headerSize = 88;

class PalmExport : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zelt-fileio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // fileName is UTF-8; the file itself always gets a plain name.
    Bytes exportText(const std::string& text, const std::string& fileName,
                     std::int64_t seconds = 0) {
        fs::path path = dir / "export.pdb";
        EXPECT_TRUE(writer.writePDB(path.string(), wxString::FromUTF8(fileName),
                                    wxString::FromUTF8(text), seconds));
        return readFile(path);
    }

    fs::path dir;
    FileIO writer;
};

}  // namespace

TEST_F(PalmExport, WorkedExampleIsWrittenByteForByte) {
    Bytes expected(92, 0x00);
    expected[0] = 'x';
    const unsigned char middle[] = {0x80, 0x00, 0x00, 0x02, 0x7C, 0x25,
                                    0xB0, 0x80, 0x7C, 0x25, 0xB0, 0x80};
    std::copy(std::begin(middle), std::end(middle), expected.begin() + 32);
    const std::string zelt = "ZeltZelt";
    std::copy(zelt.begin(), zelt.end(), expected.begin() + 60);
    expected[77] = 0x01;
    expected[81] = 0x58;
    expected[88] = 'a';
    expected[89] = 'b';
    expected[90] = 'c';

    EXPECT_EQ(exportText("abc", "x.pdb"), expected);
}

TEST_F(PalmExport, DatabaseNameIsTheFileNameBeforeItsFirstPointCutTo31Bytes) {
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three two-byte characters
    std::string sixteenUmlauts;
    for (int i = 0; i < 16; ++i) sixteenUmlauts += "\xC3\xA4";
    const std::map<std::string, std::string> cases = {
        {"sweep.test.pdb", "sweep"},
        {"x.pdb", "x"},
        {"noextension", "noextension"},
        {forty, forty.substr(0, 31)},
        {forty + ".pdb", forty.substr(0, 31)},
        {umlauts + ".pdb", umlauts},
        // A character that does not fit whole is left out rather than split.
        {sixteenUmlauts, sixteenUmlauts.substr(0, 30)},
    };
    for (const auto& [fileName, databaseName] : cases) {
        Bytes file = exportText("abc", fileName);
        ASSERT_EQ(file.size(), 92u) << fileName;
        Bytes expectedField = bytesOf(databaseName);
        expectedField.resize(32, 0x00);
        EXPECT_EQ(slice(file, 0, 32), expectedField) << fileName;
    }
}

TEST_F(PalmExport, LongFileNameIsKeptForTheFileItself) {
    const std::string longName = std::string(40, 'n') + ".pdb";
    fs::path path = dir / longName;
    ASSERT_TRUE(writer.writePDB(path.string(), longName, "abc", 0));
    EXPECT_EQ(readFile(path).size(), 92u);
}

TEST_F(PalmExport, EmptyTextGivesAOneByteRecord) {
    Bytes file = exportText("", "empty.pdb");
    ASSERT_EQ(file.size(), 89u);
    EXPECT_EQ(file[88], 0x00);
}

TEST_F(PalmExport, LinesAreSeparatedBySingleLineFeeds) {
    struct Case {
        const char* text;
        const char* record;
    };
    const Case cases[] = {{"1000\n2000\n", "1000\n2000\n"},
                          {"dwell 5\r\n1000\r\n", "dwell 5\n1000\n"},
                          {"a\rb\n\nc", "a\nb\n\nc"}};
    for (const Case& c : cases) {
        Bytes file = exportText(c.text, "lines.pdb");
        Bytes record = bytesOf(c.record);
        record.push_back(0x00);
        EXPECT_EQ(slice(file, headerSize, file.size() - headerSize), record) << c.text;
    }
}

TEST_F(PalmExport, DateIsSecondsSince1904ModuloTwoTo32) {
    struct Case {
        std::int64_t unixSeconds;
        std::uint32_t stored;
    };
    // -1 is what the clock gives outside the toolkit's range.
    const Case cases[] = {
        {0, 0x7C25B080u}, {-1, 0x7C25B07Fu}, {2147483647, 0xFC25B07Fu}, {2212122496, 0x00000000u}};
    for (const Case& c : cases) {
        Bytes file = exportText("abc", "date.pdb", c.unixSeconds);
        ASSERT_EQ(file.size(), 92u);
        EXPECT_EQ(bigEndianAt(file, 36), c.stored) << c.unixSeconds;
        EXPECT_EQ(bigEndianAt(file, 40), c.stored) << c.unixSeconds;
    }
}

TEST_F(PalmExport, ClockExportsOfOneSecondAreIdenticalAndCarryTheTime) {
    fs::path first = dir / "first.pdb", second = dir / "second.pdb";
    // Retry when the two writes straddle a change of second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::int64_t before = wxDateTime::Now().GetTicks();
        ASSERT_TRUE(writer.writePDB(first.string(), "same.pdb", "1000\n"));
        ASSERT_TRUE(writer.writePDB(second.string(), "same.pdb", "1000\n"));
        std::int64_t after = wxDateTime::Now().GetTicks();
        if (before != after) continue;
        Bytes a = readFile(first);
        EXPECT_EQ(a, readFile(second));
        ASSERT_EQ(a.size(), 94u);
        EXPECT_EQ(bigEndianAt(a, 36), std::uint32_t(before + 2082844800));
        return;
    }
    FAIL() << "the clock changed second during every attempt";
}

TEST_F(PalmExport, ExistingFileIsReplaced) {
    fs::path path = dir / "old.pdb";
    std::ofstream(path, std::ios::binary) << std::string(500, 'z');
    ASSERT_TRUE(writer.writePDB(path.string(), "old.pdb", "abc", 0));
    Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 92u);
    EXPECT_EQ(slice(file, 88, 4), bytesOf(std::string("abc", 4)));
}

TEST_F(PalmExport, UnwritableFileIsReportedAsFailure) {
    wxLogNull quiet;
    fs::path path = dir / "missing" / "x.pdb";
    EXPECT_FALSE(writer.writePDB(path.string(), "x.pdb", "abc", 0));
    EXPECT_FALSE(fs::exists(path));
}

// The largest record the handheld takes holds 65504 bytes of text and the closing NUL; CR LF
// counts as one byte and a non-ASCII character as its UTF-8 bytes.
TEST_F(PalmExport, RecordLargerThanTheHandheldTakesIsRefusedWithoutAFile) {
    wxLogNull quiet;
    const std::size_t largestText = FileIO::maxRecordBytes - 1;
    ASSERT_EQ(FileIO::maxRecordBytes, 65505u);
    struct Case {
        std::string text;
        bool fits;
    };
    const Case cases[] = {
        {std::string(largestText, 'a'), true},
        {std::string(largestText + 1, 'a'), false},
        {std::string(largestText - 1, 'a') + "\r\n", true},
        {std::string(largestText - 1, 'a') + "\xc3\xa9", false},
        {std::string(175000, '1'), false},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text.data(), c.text.size());
        EXPECT_EQ(FileIO::recordBytes(text) <= FileIO::maxRecordBytes, c.fits) << c.text.size();
        fs::path path = dir / "big.pdb";
        fs::remove(path);
        EXPECT_EQ(writer.writePDB(path.string(), "big.pdb", text, 0), c.fits) << c.text.size();
        EXPECT_EQ(fs::exists(path), c.fits) << c.text.size();
        if (c.fits) {
            EXPECT_EQ(fs::file_size(path), headerSize + FileIO::recordBytes(text));
        }
    }
}

// An independent reader of Palm databases must see one record holding the text.
TEST_F(PalmExport, PalmPdbReaderReadsTheExport) {
    if (std::system("perl -MPalm::PDB -MPalm::Raw -e 1 2>/dev/null") != 0) {
        GTEST_SKIP() << "Perl module Palm::PDB (libpalm-perl) is not installed";
    }
    fs::path path = dir / "sweep.test.pdb";
    ASSERT_TRUE(writer.writePDB(path.string(), "sweep.test.pdb", "dwell 5\n1000\n", 0));

    std::string command = std::string("perl ") + ZELT_SOURCE_DIR + "/tests/palm_pdb_reader.pl '" +
                          path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::vector<std::string>> fields;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            fields[text.substr(0, equals)].push_back(text.substr(equals + 1));
        }
    }
    ASSERT_EQ(pclose(pipe), 0);

    using Values = std::vector<std::string>;
    EXPECT_EQ(fields["name"], Values{"sweep"});
    EXPECT_EQ(fields["type"], Values{"Zelt"});
    EXPECT_EQ(fields["creator"], Values{"Zelt"});
    EXPECT_EQ(fields["version"], Values{"2"});
    EXPECT_EQ(fields["ctime"], Values{"0"});
    EXPECT_EQ(fields["records"], Values{"1"});
    // "dwell 5\n1000\n" and the terminating zero byte.
    EXPECT_EQ(fields["record"], Values{"6477656c6c20350a313030300a00"});
}
