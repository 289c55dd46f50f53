#pragma once
#include <string>

// The text of --list-models: one line for each model, crystal and clock the generators answer
// with, and the highest frequency each channel takes there, from GeneratorModel.
// "R2-A  model 1  crystal 0  clock 0  A up to 156250 Hz  B up to 50000 Hz"
std::string modelListing();
