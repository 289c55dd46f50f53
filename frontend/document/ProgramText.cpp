/*
 * Tries UTF-8 first: an empty result from bytes that are not empty means the decoding failed.
 */
#include "document/ProgramText.h"

#include <wx/strconv.h>

wxString programText(const std::string& bytes) {
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!utf8.empty() || bytes.empty()) return utf8;
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}
