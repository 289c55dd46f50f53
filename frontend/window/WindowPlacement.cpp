#include "window/WindowPlacement.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/splitter.h>
#include <wx/toplevel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const fileName = "window.ini";
const char* const splitterKey = "splitter";
const char* const brokenSuffix = ".broken";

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

// The first complaint logged while it lives, kept from the user's log: a file that does not
// parse is the program's to handle, not a box to answer.
class FirstComplaint : public wxLog {
  public:
    FirstComplaint() : previous(wxLog::SetActiveTarget(this)) {}
    ~FirstComplaint() override { wxLog::SetActiveTarget(previous); }
    FirstComplaint(const FirstComplaint&) = delete;
    FirstComplaint& operator=(const FirstComplaint&) = delete;

    wxString text;

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level <= wxLOG_Warning && text.empty()) text = message;
    }

  private:
    wxLog* previous;
};

std::unique_ptr<wxFileConfig> parse(const wxString& path, wxString& complaint) {
    FirstComplaint first;
    auto config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE);
    complaint = first.text;
    return config;
}

// Entries that reach no file: what a broken file that cannot be moved away turns into.
std::unique_ptr<wxFileConfig> unwritten() {
    wxMemoryInputStream nothing(nullptr, 0);
    return std::make_unique<wxFileConfig>(nothing);
}

// The file's entries. A file that does not parse (someone's editor, a crash of another program)
// is renamed to window.ini.broken, with a note on standard error, and the window takes its
// default place; nothing of it is shown in a box.
std::unique_ptr<wxFileConfig> openFile(const wxString& path) {
    wxString complaint;
    std::unique_ptr<wxFileConfig> config = parse(path, complaint);
    if (complaint.empty()) return config;
    config.reset();
    const wxString brokenPath = path + brokenSuffix;
    if (std::rename(path.fn_str(), brokenPath.fn_str()) != 0) {
        std::fprintf(stderr, "zelt: %s could not be set aside (%s) and is not used: %s\n",
                     path.utf8_str().data(), std::strerror(errno), complaint.utf8_str().data());
        return unwritten();
    }
    std::fprintf(stderr,
                 "zelt: %s was set aside as %s and the window takes its default place: %s\n",
                 path.utf8_str().data(), brokenPath.utf8_str().data(), complaint.utf8_str().data());
    return parse(path, complaint);
}

}  // namespace

wxString WindowPlacement::besideSettings(const wxString& settingsFile) {
    return wxFileName(wxFileName(settingsFile).GetPath(), fileName).GetFullPath();
}

bool WindowPlacement::restore(wxTopLevelWindow& window, wxSplitterWindow& splitter) const {
    if (!wxFileName::FileExists(path)) return false;
    const std::unique_ptr<wxFileConfig> config = openFile(path);
    ConfigGeometry geometry(*config);
    if (!window.RestoreToGeometry(geometry)) return false;
    // The splitter takes its new size first, or the sash would be moved to fit the old one.
    window.Layout();
    int sash = 0;
    if (config->Read(splitterKey, &sash) && sash > 0) splitter.SetSashPosition(sash);
    return true;
}

bool WindowPlacement::save(const wxTopLevelWindow& window, const wxSplitterWindow& splitter) const {
    const std::unique_ptr<wxFileConfig> config = openFile(path);
    ConfigGeometry geometry(*config);
    if (!window.SaveGeometry(geometry)) return false;
    if (splitter.IsSplit()) config->Write(splitterKey, splitter.GetSashPosition());
    return config->Flush();
}
