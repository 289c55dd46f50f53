#pragma once

// Initialises the toolkit's base library once per test program: engine objects are wxThreads.
void ensureToolkit();
