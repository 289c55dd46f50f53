/*
 * Collects the process's path and arguments; without an application object the argument list stays
 * empty.
 */
#include "window/StartupOptions.h"

#include <wx/app.h>
#include <wx/stdpaths.h>

StartupOptions StartupOptions::fromProcess() {
    StartupOptions options;
    options.executablePath = wxStandardPaths::Get().GetExecutablePath();
    if (wxTheApp != nullptr) options.args = wxTheApp->argv.GetArguments();
    return options;
}
