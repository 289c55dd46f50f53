#include <wx/filefn.h>
#include <wx/utils.h>

#include "settings/AppPath.h"

wxString findAppPath(const wxString& argv0, const wxString& cwd, const wxString& appVariableName) {
    wxString fromVariable;
    if (!appVariableName.empty() && wxGetEnv(appVariableName, &fromVariable) &&
        !fromVariable.empty()) {
        return fromVariable;
    }

    if (wxIsAbsolutePath(argv0)) return wxPathOnly(argv0);

    wxString currentDir = cwd;
    if (!currentDir.EndsWith("/")) currentDir += "/";
    const wxString besideCwd = currentDir + argv0;
    if (wxFileExists(besideCwd)) return wxPathOnly(besideCwd);

    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    const wxString onPath = searchPath.FindAbsoluteValidPath(argv0);
    if (!onPath.empty()) return wxPathOnly(onPath);

    return wxString();
}
