/*
 * Holds the usage texts and sorts the arguments in two passes. The first takes out the options
 * that may stand anywhere and gathers the others in order; the second accepts those only as "-r"
 * with a program or as a single argument.
 */
#include "window/WindowCommandLine.h"

const char* const windowUsage =
    "usage: zelt [--verbose] [--control PATH] [PROGRAM | -r PROGRAM]\n"
    "  PROGRAM       open a frequency program\n"
    "  -r PROGRAM    open a frequency program and run it at once\n"
    "  --verbose     print the identification exchange with the generator\n"
    "  --control PATH  take pause, resume, hold, release, skip, stop and status on a Unix\n"
    "                socket at PATH, one command a line, one JSON line back\n"
    "  --check-help  open the window, load the help book, print its path and quit\n"
    "  --help        print this help and quit\n"
    "  --version     print the version and quit\n"
    "zelt needs a graphical session; zelt-run plays programs in a terminal.\n";

const char* const noDisplayMessage =
    "zelt: the window needs a graphical session (no display could be opened); zelt-run plays "
    "programs in a terminal\n";

WindowCommandLine WindowCommandLine::parse(const wxArrayString& args) {
    WindowCommandLine commandLine;
    wxArrayString rest;
    for (size_t i = 1; i < args.size(); ++i) {
        // "--control" as the last argument has no path to take, so it lands in rest, where its
        // leading '-' keeps it from being taken as a program.
        if (args[i] == "--verbose")
            commandLine.verbose = true;
        else if (args[i] == "--control" && i + 1 < args.size())
            commandLine.controlPath = args[++i];
        else
            rest.Add(args[i]);
    }
    if (rest.size() == 2 && rest[0] == "-r") {
        commandLine.program = rest[1];
        commandLine.runProgram = true;
    }
    // "-r PROGRAM" also leaves here, its fields already set; with no argument left, or with
    // several others, the defaults stand.
    if (rest.size() != 1) return commandLine;
    const wxString& only = rest[0];
    commandLine.version = only == "--version";
    commandLine.help = only == "--help";
    commandLine.checkHelp = only == "--check-help";
    // A file whose name starts with '-' is given as ./-name.
    if (!only.StartsWith("-")) commandLine.program = only;
    return commandLine;
}
