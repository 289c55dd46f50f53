#pragma once
#include <cstdio>
#include <string>
#include <vector>

// zelt-run as a whole: the arguments after the program name in, the exit status out.
int runZelt(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
