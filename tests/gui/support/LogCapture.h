#pragma once
#include <wx/log.h>

#include <mutex>
#include <vector>

// Records the toolkit's log messages instead of showing them.
class LogCapture : public wxLog {
  public:
    static std::vector<wxString> messages();
    static void clear();
    static bool contains(const wxString& text);

  protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;
};
