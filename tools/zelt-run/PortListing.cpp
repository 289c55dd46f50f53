#include "PortListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "generator/GeneratorModel.h"
#include "serial/DevIO.h"
#include "serial/SerialPortList.h"

namespace {

const std::string byIdFolder = "/dev/serial/by-id/";
const std::string pseudoTerminals = "/dev/pts/";

std::string resolved(const std::string& path) {
    char target[PATH_MAX];
    return realpath(path.c_str(), target) != nullptr ? std::string(target) : std::string();
}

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

std::vector<PortFound> serialPorts() {
    std::vector<PortFound> found;
    for (const SerialPortEntry& entry : scanSerialPorts()) {
        if (!entry.present) continue;
        const std::string device = entry.device.utf8_string();
        if (device.rfind(byIdFolder, 0) == 0) {
            found.push_back({PortFound::Kind::byId, device, resolved(device), ""});
        } else if (realSerialDevice(device)) {
            const std::string name = entry.name.utf8_string();
            // A COM name stands for its device; the listing gives what --port takes.
            found.push_back({PortFound::Kind::serial, device, name != device ? name : "", ""});
        }
    }
    return found;
}

std::vector<PortFound> linksToPseudoTerminals(const std::string& folder) {
    std::vector<PortFound> found;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return found;
    while (const dirent* entry = readdir(listing)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) continue;
        const std::string target = resolved(path);
        if (target.rfind(pseudoTerminals, 0) == 0)
            found.push_back({PortFound::Kind::pseudoTerminal, path, target, ""});
    }
    closedir(listing);
    std::sort(found.begin(), found.end(),
              [](const PortFound& a, const PortFound& b) { return a.name < b.name; });
    return found;
}

std::string identificationOf(const std::string& port) {
    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort(port.c_str());
    if (!link.readID()) {
        const std::string failure = link.failureText();
        return failure.substr(failure.find(": ") + 2);
    }
    const GeneratorModel model{link.device, link.X, link.x};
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
    std::vector<PortFound> found = serialPorts();
    for (const std::string& folder : linkFolders) {
        const std::vector<PortFound> links = linksToPseudoTerminals(folder);
        found.insert(found.end(), links.begin(), links.end());
    }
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
