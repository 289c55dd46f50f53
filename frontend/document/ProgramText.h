#pragma once
#include <wx/string.h>

#include <string>

// A program's bytes as the editor's text: UTF-8 when they are valid UTF-8, otherwise Latin-1, in
// which every byte is a character, so nothing is lost.
wxString programText(const std::string& bytes);
