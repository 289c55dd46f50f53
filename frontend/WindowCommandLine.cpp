#include "WindowCommandLine.h"

const char* const windowUsage =
    "usage: zelt [-r PROGRAM]\n"
    "  -r PROGRAM    load a frequency program and run it at once\n"
    "  --check-help  open the window, load the help book, print its path and quit\n"
    "  --help        print this help and quit\n"
    "  --version     print the version and quit\n";

WindowCommandLine WindowCommandLine::parse(const wxArrayString& args) {
    WindowCommandLine commandLine;
    if (args.size() != 2) return commandLine;
    const wxString& option = args[1];
    commandLine.version = option == "--version";
    commandLine.help = option == "--help";
    commandLine.checkHelp = option == "--check-help";
    return commandLine;
}
