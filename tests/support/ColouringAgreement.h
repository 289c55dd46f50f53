#pragma once
// The editor's colouring against the parser on the same text: every statement word the parser
// reads is coloured as a statement and nothing else is, every frequency is coloured as a
// number, and the label names and print texts coloured are the ones the parser read. Lines
// are compared up to the statement that cannot be read, after which the parser reads nothing.
#include <string>

// "" when they agree; otherwise the first line where they differ, with both readings.
std::string colouringDisagreement(const std::string& programText);
