#pragma once
#include <string>

// A program whose text cannot be read (a statement the language does not have, a NUL byte, too
// many lines) fails on every generator: its error report is told before any port is opened.
// Returns the report a run would make, which names the first fault in the order written (one
// before the unreadable statement included); empty when every statement reads. Faults that
// depend on the generator's limits alone are left to the run, which knows its model.
std::string readingFaultReport(const std::string& text);
