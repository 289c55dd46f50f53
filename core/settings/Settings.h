#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxFileConfig;

// The settings file zelt.cfg: its four keys at the root, the recent files and the identified
// generator in groups of their own; nobody else spells a key.
// Opened, read or written, and closed within one use. Changed values reach the file by save(), or
// when the object goes; the file is then replaced whole (AtomicFile), so a failed write leaves
// the old settings as they were. A file larger than maxFileBytes, or one that is no plain file
// (a FIFO would block the start), is not read: every key reads as missing.
// Where the file lies is SettingsLocation's.
class Settings {
  public:
    // Far above four keys and nine recent paths; more can only be a wrong or damaged file.
    static constexpr std::uint64_t maxFileBytes = std::uint64_t{1} << 20;

    explicit Settings(const wxString& path);
    // Saves what save() has not; a failure goes to the toolkit's error log.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Missing keys leave the fields as they were.
    void readFile(wxString& fileName, wxString& dir, wxString& path);
    void readPort(wxString& port);
    bool writeFileName(const wxString& value);
    bool writeDir(const wxString& value);
    bool writePath(const wxString& value);
    bool writePort(const wxString& value);
    // The recently used program files, most recent first; at most maxRecentFiles are kept.
    wxArrayString readRecentFiles();
    bool writeRecentFiles(const wxArrayString& paths);

    static constexpr int maxRecentFiles = 9;

    // The generator that answered the last identification, as GeneratorModel's codes: model
    // digit, crystal, clock. False, the values untouched, unless all three are stored as numbers;
    // whether they are in range is the caller's to judge.
    bool readGenerator(int& model, int& crystal, int& clock);
    bool writeGenerator(int model, int crystal, int clock);

    // Empty, or one sentence that names the file and says why it was not read.
    const wxString& readProblem() const { return problemReading; }
    // Writes the changed values. True when nothing changed or all reached the file; false with
    // a sentence naming the file and the system's reason in `problem`. Either way the changes
    // count as dealt with: the destructor does not try again.
    bool save(wxString& problem);

  private:
    bool writeValue(const char* key, const wxString& value);

    wxString location;
    wxString problemReading;
    bool changed = false;
    std::unique_ptr<wxFileConfig> config;
};
