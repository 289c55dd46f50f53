#pragma once

// Initialises the toolkit's base library once per test program: the engine uses its strings and
// files.
void ensureToolkit();
