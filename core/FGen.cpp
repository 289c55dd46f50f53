#include "FGen.h"

// Placeholder until the engine lands.
FGen::FGen(DevIO* i_dio, const char* i_prog, UI* igdi, Clock* inClock)
    : wxThread(wxTHREAD_DETACHED), gdi(igdi), sio(i_dio), prog(nullptr), progToken(nullptr),
      labels(nullptr), running(nullptr), clock(inClock) {
    (void)i_prog;
}
FGen::~FGen() {}
void FGen::setRunning(RunFlag* in_running) { running = in_running; }
void FGen::myRun() {}
wxThread::ExitCode FGen::Entry() {
    myRun();
    return 0;
}
void FGen::myInit(const char*) {}
bool FGen::setXtal() { return false; }
