#pragma once
#include <string>

// The pieces of JSON text zelt-run writes (the events file, the check's objects).

// A JSON string: quoted, with quotes, backslashes and control characters escaped (\u00XX); bytes
// that are not UTF-8 become U+FFFD, so that every line is valid UTF-8 for any reader.
std::string jsonString(const std::string& text);
// The shortest plain decimal that reads back as the same double: 1000000, never 1e+06; null for
// a value JSON has no number for (infinity, NaN).
std::string jsonNumber(double value);
