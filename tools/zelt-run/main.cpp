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
    return runZelt(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
