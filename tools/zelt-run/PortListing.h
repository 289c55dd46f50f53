#pragma once
#include <string>
#include <vector>

// What --list-ports finds: the serial devices that are there, the names under
// /dev/serial/by-id with the device each stands for, and the symlinks in the current folder
// and /tmp that lead to a pseudo-terminal (a simulated generator's --link).
struct PortFound {
    enum class Kind { serial, byId, pseudoTerminal };
    Kind kind;
    std::string name;    // what --port takes
    std::string target;  // the device it stands for; empty for a serial device itself
    std::string answer;  // after probing: "answers as R2-B (crystal 1, clock 0)" or why not
};

// `linkFolders`: where links to pseudo-terminals are looked for, each as written in the names
// ("." gives "./gen").
std::vector<PortFound> findPorts(const std::vector<std::string>& linkFolders = {".", "/tmp"});

// Asks every pseudo-terminal found for its identification, each within the identification's
// own bound (about 100 ms when nothing answers).
void probePseudoTerminals(std::vector<PortFound>* ports);

// One line each, grouped under a heading per kind; says so when there is none.
std::string portListing(const std::vector<PortFound>& ports);
