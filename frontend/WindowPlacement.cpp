#include "WindowPlacement.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/splitter.h>
#include <wx/toplevel.h>

namespace {

const char* const fileName = "window.ini";
const char* const splitterKey = "splitter";

// The toolkit's geometry fields as entries of the file.
class ConfigGeometry : public wxTopLevelWindow::GeometrySerializer {
  public:
    explicit ConfigGeometry(wxConfigBase& config) : config(config) {}
    bool SaveField(const wxString& name, int value) const override {
        return config.Write(name, value);
    }
    bool RestoreField(const wxString& name, int* value) override {
        return config.Read(name, value);
    }

  private:
    wxConfigBase& config;
};

wxFileConfig openFile(const wxString& path) {
    return wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

wxString WindowPlacement::besideSettings(const wxString& settingsFile) {
    return wxFileName(wxFileName(settingsFile).GetPath(), fileName).GetFullPath();
}

bool WindowPlacement::restore(wxTopLevelWindow& window, wxSplitterWindow& splitter) const {
    if (!wxFileName::FileExists(path)) return false;
    wxFileConfig config = openFile(path);
    ConfigGeometry geometry(config);
    if (!window.RestoreToGeometry(geometry)) return false;
    // The splitter takes its new size first, or the sash would be moved to fit the old one.
    window.Layout();
    int sash = 0;
    if (config.Read(splitterKey, &sash) && sash > 0) splitter.SetSashPosition(sash);
    return true;
}

bool WindowPlacement::save(const wxTopLevelWindow& window, const wxSplitterWindow& splitter) const {
    wxFileConfig config = openFile(path);
    ConfigGeometry geometry(config);
    if (!window.SaveGeometry(geometry)) return false;
    if (splitter.IsSplit()) config.Write(splitterKey, splitter.GetSashPosition());
    return config.Flush();
}
