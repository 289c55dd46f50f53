#include "files/FileIO.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textbuf.h>

#include <cstring>
#include <memory>
#include <new>

#include "ZeltCommon.h"
#include "files/AtomicFile.h"

namespace {

typedef std::uint32_t LocalID;

// Seconds from 1904-01-01, where the handheld's calendar starts, to 1970-01-01.
const std::int64_t palmEpochOffset = 2082844800;

const std::size_t headerSize = 88;
const std::size_t nameFieldSize = 32;

// The record separates lines by single line feeds only, whatever the text came with.
wxString recordText(const wxString& prog) {
    return wxTextBuffer::Translate(prog, wxTextFileType_Unix);
}

// The header as the handheld lays it out, written field by field in big-endian order.
struct RecordListType {
    LocalID nextRecordListID;
    u16 numRecords;
    u16 firstEntry;
};

struct RecordEntryType {
    LocalID localChunkID;
    u8 attributes;
    u8 uniqueID[3];
};

struct DatabaseHdrType {
    char name[nameFieldSize];
    u16 attributes;
    u16 version;
    std::uint32_t creationDate;
    std::uint32_t modificationDate;
    std::uint32_t lastBackupDate;
    std::uint32_t modificationNumber;
    LocalID appInfoID;
    LocalID sortInfoID;
    std::uint32_t type;
    std::uint32_t creator;
    std::uint32_t uniqueIDSeed;
    RecordListType recordList;
    RecordEntryType singleRecord;
};

std::uint32_t fourChars(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<u8>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<u8>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<u8>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<u8>(text[3]));
}

class BigEndianWriter {
  public:
    explicit BigEndianWriter(char* out) : out(out) {}
    void bytes(const void* data, std::size_t count) {
        std::memcpy(out, data, count);
        out += count;
    }
    void u8Value(u8 value) { *out++ = static_cast<char>(value); }
    void u16Value(u16 value) {
        u8Value(static_cast<u8>(value >> 8));
        u8Value(static_cast<u8>(value));
    }
    void u32Value(std::uint32_t value) {
        u16Value(static_cast<u16>(value >> 16));
        u16Value(static_cast<u16>(value));
    }

  private:
    char* out;
};

void writeHeader(const DatabaseHdrType& hdr, char* out) {
    BigEndianWriter w(out);
    w.bytes(hdr.name, sizeof hdr.name);
    w.u16Value(hdr.attributes);
    w.u16Value(hdr.version);
    w.u32Value(hdr.creationDate);
    w.u32Value(hdr.modificationDate);
    w.u32Value(hdr.lastBackupDate);
    w.u32Value(hdr.modificationNumber);
    w.u32Value(hdr.appInfoID);
    w.u32Value(hdr.sortInfoID);
    w.u32Value(hdr.type);
    w.u32Value(hdr.creator);
    w.u32Value(hdr.uniqueIDSeed);
    w.u32Value(hdr.recordList.nextRecordListID);
    w.u16Value(hdr.recordList.numRecords);
    w.u16Value(hdr.recordList.firstEntry);
    w.u32Value(hdr.singleRecord.localChunkID);
    w.u8Value(hdr.singleRecord.attributes);
    w.bytes(hdr.singleRecord.uniqueID, sizeof hdr.singleRecord.uniqueID);
}

// Cut before the first point, then to 31 bytes without splitting a UTF-8 character.
void fillName(const wxString& fName, char (&name)[nameFieldSize]) {
    std::memset(name, 0, sizeof name);
    wxString base = wxFileName(fName).GetFullName().BeforeFirst('.');
    const wxScopedCharBuffer utf8 = base.utf8_str();
    std::size_t length = utf8.length();
    if (length > nameFieldSize - 1) {
        length = nameFieldSize - 1;
        while (length > 0 && (static_cast<u8>(utf8.data()[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(name, utf8.data(), length);
}

DatabaseHdrType makeHeader(const wxString& fName, std::int64_t unixSeconds) {
    DatabaseHdrType hdr = {};
    fillName(fName, hdr.name);
    hdr.attributes = 0x8000;
    hdr.version = 2;
    // Modulo 2^32, so the out-of-range marker -1 becomes the second before the 1970 epoch.
    hdr.creationDate = static_cast<std::uint32_t>(unixSeconds + palmEpochOffset);
    hdr.modificationDate = hdr.creationDate;
    hdr.type = fourChars("Zelt");
    hdr.creator = fourChars("Zelt");
    hdr.recordList.numRecords = 1;
    // Read as the handheld reads it, the entry list starts at firstEntry: data offset 88.
    hdr.singleRecord.localChunkID = static_cast<LocalID>(headerSize) << 16;
    return hdr;
}

}  // namespace

std::size_t FileIO::recordBytes(const wxString& prog) {
    return recordText(prog).utf8_str().length() + 1;
}

bool FileIO::writePDB(wxString path, wxString fName, wxString prog, wxString& problem) {
    return writePDB(path, fName, prog, static_cast<std::int64_t>(wxDateTime::Now().GetTicks()),
                    problem);
}

bool FileIO::writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds,
                      wxString& problem) {
    const wxString unixText = recordText(prog);
    const wxScopedCharBuffer text = unixText.utf8_str();
    std::size_t textLength = text.length();
    if (textLength + 1 > maxRecordBytes) {
        problem = wxString::Format(
            "the program (%zu bytes) is too large for a Palm database record", textLength);
        return false;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[textLength + 92]);
    if (!buffer) {
        problem = "not enough memory";
        return false;
    }
    std::memcpy(buffer.get() + headerSize, text.data(), textLength);
    buffer[headerSize + textLength] = '\0';
    writeHeader(makeHeader(fName, unixSeconds), buffer.get());

    const std::string bytes(buffer.get(), headerSize + textLength + 1);
    std::string reason;
    if (replaceFile(std::string(path.fn_str()), bytes, reason)) return true;
    problem = wxString::FromUTF8(reason);
    return false;
}

bool FileIO::writePDB(wxString path, wxString fName, wxString prog) {
    return writePDB(path, fName, prog, static_cast<std::int64_t>(wxDateTime::Now().GetTicks()));
}

bool FileIO::writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds) {
    wxString problem;
    if (writePDB(path, fName, prog, unixSeconds, problem)) return true;
    wxLogError("Could not write %s: %s", path, problem);
    return false;
}
