#pragma once
#include "generator/GeneratorModel.h"

// The generator a dry run (--check, --timeline, --plot) plays on when none is chosen: the one
// the settings remember from the window's last identification, else the widest limits (R2-D,
// crystal 2, clock 2). A stored value out of range counts as none stored.
GeneratorModel assumedGenerator();
