/*
 * Collects the toolkit's log messages in one list for the whole process.
 */
#include "LogCapture.h"

namespace {
std::mutex lock;
std::vector<wxString> recorded;
}  // namespace

std::vector<wxString> LogCapture::messages() {
    // The flush comes before the lock: it may deliver messages through DoLogTextAtLevel, which
    // takes the same non-recursive mutex.
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

void LogCapture::clear() {
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(lock);
    recorded.clear();
}

bool LogCapture::contains(const wxString& text) {
    for (const wxString& message : messages())
        if (message.Contains(text)) return true;
    return false;
}

void LogCapture::DoLogTextAtLevel(wxLogLevel, const wxString& message) {
    std::lock_guard<std::mutex> guard(lock);
    recorded.push_back(message);
}
