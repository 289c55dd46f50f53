#include <fcntl.h>
#include <unistd.h>
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runner.h"

namespace {

// A descriptor 0, 1 or 2 that was closed (`>&-`) would be handed to the next open, and lines
// meant for standard output or error would land in a pipe or the serial line instead.
void keepStandardDescriptorsTaken() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int spare = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (spare >= 0 && spare != fd) {
            dup2(spare, fd);
            close(spare);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepStandardDescriptorsTaken();
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "zelt-run: cannot initialise wxWidgets\n");
        return 2;
    }
    return runZelt(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
