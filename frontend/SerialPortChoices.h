#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// The ports offered in the port question and in Properties: "COM1" to "COM9", then the serial
// devices present under devDir (ttyUSB*, ttyACM* and the names under serial/by-id), so that a
// USB adapter can be picked.
wxArrayString serialPortChoices(const wxString& devDir = "/dev");

// Index of the entry equal to `port` (case-sensitive), or 0 ("COM1") when none is.
int preselectedPort(const wxArrayString& choices, const wxString& port);
