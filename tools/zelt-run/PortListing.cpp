#include "PortListing.h"

#include <sys/stat.h>
#include <wx/filename.h>

#include <fstream>
#include <optional>

#include "generator/GeneratorModel.h"
#include "generator/IdentifyGenerator.h"
#include "serial/DevIO.h"
#include "serial/PortCandidates.h"

namespace {

const wxString devRoot = "/dev";

// A device node of a port the kernel merely reserves (ttyS4 on a machine with two UARTs) has no
// hardware behind it: the serial core gives it the type 0.
bool realSerialDevice(const std::string& device) {
    const std::string name = device.substr(device.rfind('/') + 1);
    const std::string sys = "/sys/class/tty/" + name;
    struct stat status;
    if (::stat((sys + "/device").c_str(), &status) != 0) return false;
    std::ifstream type(sys + "/type");
    int code = -1;
    return !(type >> code) || code != 0;
}

// The candidates name links by their absolute path; the listing names them as its folders were
// written ("./gen" for a link in "."), which is also what --port takes.
std::string asWritten(const wxString& name, const std::vector<std::string>& linkFolders) {
    for (const std::string& folder : linkFolders) {
        wxString absolute = wxFileName::DirName(wxString::FromUTF8(folder)).GetAbsolutePath();
        if (!absolute.EndsWith("/")) absolute += "/";
        wxString rest;
        if (name.StartsWith(absolute, &rest) && !rest.Contains("/"))
            return folder + "/" + rest.utf8_string();
    }
    return name.utf8_string();
}

// What kind of port an entry of the candidates is, and how the listing shows it; nothing for
// one the listing leaves out (absent, or a reserved serial device).
std::optional<PortFound> listed(const SerialPortEntry& entry,
                                const std::vector<std::string>& linkFolders) {
    if (!entry.present) return std::nullopt;
    const std::string device = entry.device.utf8_string();
    if (entry.name.StartsWith(devRoot + "/serial/by-id/"))
        return PortFound{PortFound::Kind::byId, entry.name.utf8_string(), device, ""};
    if (entry.device.StartsWith(devRoot + "/pts/"))
        return PortFound{PortFound::Kind::pseudoTerminal, asWritten(entry.name, linkFolders),
                         device, ""};
    if (!realSerialDevice(device)) return std::nullopt;
    // A COM name stands for its device; the listing gives what --port takes.
    const std::string name = entry.name.utf8_string();
    return PortFound{PortFound::Kind::serial, device, name != device ? name : "", ""};
}

std::string identificationOf(const std::string& port) {
    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort(port.c_str());
    const std::optional<IdentifiedGenerator> answer = identifyOn(link);
    if (!answer) {
        const std::string failure = link.failureText();
        return failure.substr(failure.find(": ") + 2);
    }
    const GeneratorModel& model = answer->model;
    return std::string("answers as ") + model.name() + " (crystal " +
           std::to_string(model.crystal) + ", clock " + std::to_string(model.clock) + ")";
}

const char* heading(PortFound::Kind kind) {
    switch (kind) {
        case PortFound::Kind::serial:
            return "serial devices:";
        case PortFound::Kind::byId:
            return "by id:";
        case PortFound::Kind::pseudoTerminal:
            return "links to pseudo-terminals:";
    }
    return "";
}

}  // namespace

std::vector<PortFound> findPorts(const std::vector<std::string>& linkFolders) {
    PortPlaces places;
    places.devRoot = devRoot;
    for (const std::string& folder : linkFolders)
        places.linkFolders.Add(wxString::FromUTF8(folder));
    std::vector<PortFound> found;
    for (const SerialPortEntry& entry : portCandidates(places))
        if (std::optional<PortFound> port = listed(entry, linkFolders)) found.push_back(*port);
    return found;
}

void probePseudoTerminals(std::vector<PortFound>* ports) {
    for (PortFound& port : *ports)
        if (port.kind == PortFound::Kind::pseudoTerminal) port.answer = identificationOf(port.name);
}

std::string portListing(const std::vector<PortFound>& ports) {
    if (ports.empty()) return "no serial ports and no links to pseudo-terminals found\n";
    std::string text;
    for (PortFound::Kind kind :
         {PortFound::Kind::serial, PortFound::Kind::byId, PortFound::Kind::pseudoTerminal}) {
        std::string group;
        for (const PortFound& port : ports) {
            if (port.kind != kind) continue;
            group += "  " + port.name;
            if (!port.target.empty())
                group += kind == PortFound::Kind::serial ? " (" + port.target + ")"
                                                         : " -> " + port.target;
            if (!port.answer.empty()) group += "  " + port.answer;
            group += "\n";
        }
        if (!group.empty()) text += std::string(heading(kind)) + "\n" + group;
    }
    return text;
}
