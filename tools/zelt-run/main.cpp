#include <unistd.h>
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runner.h"

int main(int argc, char** argv) {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "zelt-run: cannot initialise wxWidgets\n");
        return 2;
    }
    const int status = runZelt(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
    // The engine's detached thread may still be in the toolkit's thread exit code after its last
    // touch of our objects; tearing the toolkit down under it crashes. Nothing is left to clean.
    std::fflush(nullptr);
    _exit(status);
}
