#include "serial/SerialPortList.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wx/crt.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>

#include "serial/DevIO.h"

namespace {

constexpr int comPortCount = 9;
const char* const systemDevRoot = "/dev";

// stat follows links, so a dangling one counts as absent.
bool deviceExists(const wxString& path) {
    struct stat status;
    return ::stat(path.fn_str(), &status) == 0;
}

// "ttyS10" splits into "ttyS" and 10; a name without trailing digits has number -1.
std::pair<wxString, long> splitTrailingNumber(const wxString& name) {
    std::size_t digitsFrom = name.length();
    while (digitsFrom > 0 && wxIsdigit(name[digitsFrom - 1])) --digitsFrom;
    long number = -1;
    if (digitsFrom < name.length()) name.Mid(digitsFrom).ToLong(&number);
    return {name.Left(digitsFrom), number};
}

bool naturalLess(const wxString& a, const wxString& b) {
    auto [prefixA, numberA] = splitTrailingNumber(a);
    auto [prefixB, numberB] = splitTrailingNumber(b);
    if (prefixA != prefixB || numberA == numberB) return a < b;
    return numberA < numberB;
}

// Full paths of the entries of `dir` matching `pattern`, in natural order; none when dir is
// missing.
std::vector<wxString> devicesIn(const wxString& dir, const wxString& pattern) {
    std::vector<wxString> found;
    if (!wxDir::Exists(dir)) return found;
    wxDir listing(dir);
    if (!listing.IsOpened()) return found;
    wxString name;
    for (bool more = listing.GetFirst(&name, pattern, wxDIR_FILES); more;
         more = listing.GetNext(&name))
        found.push_back(dir + "/" + name);
    std::sort(found.begin(), found.end(), naturalLess);
    return found;
}

bool hasDevice(const std::vector<SerialPortEntry>& entries, const wxString& device) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const SerialPortEntry& entry) { return entry.device == device; });
}

}  // namespace

SerialPortEntry describeSerialPort(const wxString& name, const wxString& devRoot) {
    wxString device = wxString::FromUTF8(DevIO::devicePath(name.utf8_str()).c_str());
    // The link looks names up under the system's device directory; tests give another root.
    if (!name.StartsWith("/") && device.StartsWith(wxString(systemDevRoot) + "/"))
        device = devRoot + device.Mid(wxStrlen(systemDevRoot));
    return {name, device, deviceExists(device)};
}

std::vector<SerialPortEntry> scanSerialPorts(const wxString& devRoot) {
    std::vector<SerialPortEntry> entries;
    for (int i = 1; i <= comPortCount; ++i)
        entries.push_back(describeSerialPort(wxString::Format("COM%d", i), devRoot));
    for (const char* pattern : {"ttyS*", "ttyUSB*", "ttyACM*"})
        for (const wxString& device : devicesIn(devRoot, pattern))
            if (!hasDevice(entries, device))
                entries.push_back({device, device, deviceExists(device)});
    for (const wxString& name : devicesIn(devRoot + "/serial/by-id", "*")) {
        const wxString target = linkTarget(name);
        const wxString device = target.empty() ? name : target;
        entries.push_back({name, device, deviceExists(device)});
    }
    return entries;
}

std::vector<SerialPortEntry> withPortInUse(std::vector<SerialPortEntry> entries,
                                           const wxString& current, const wxString& devRoot) {
    bool listed = std::any_of(entries.begin(), entries.end(),
                              [&](const SerialPortEntry& entry) { return entry.name == current; });
    if (!current.empty() && !listed) entries.push_back(describeSerialPort(current, devRoot));
    return entries;
}

wxString linkTarget(const wxString& path) {
    char target[4096];
    const ssize_t length = ::readlink(path.fn_str(), target, sizeof target - 1);
    if (length < 0) return wxEmptyString;
    target[length] = '\0';
    wxFileName resolved(wxString(target, wxConvFile));
    resolved.MakeAbsolute(wxFileName(path).GetPath());
    resolved.Normalize(wxPATH_NORM_DOTS);
    return resolved.GetFullPath();
}

int entryIndex(const std::vector<SerialPortEntry>& entries, const wxString& current) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == current) return static_cast<int>(i);
    return 0;
}
