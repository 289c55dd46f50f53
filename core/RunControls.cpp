#include "RunControls.h"

#include "FGen.h"

// Placeholder until the run controls land.
bool RunControls::launch(FGen* engine) {
    fGen = engine;
    return false;
}
bool RunControls::resume() { return false; }
void RunControls::stop() {}
void RunControls::togglePause() {}
void RunControls::toggleHold(UI&) {}
void RunControls::skip() {}
bool RunControls::waitForEnd(int) { return true; }
