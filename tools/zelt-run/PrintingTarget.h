#pragma once
#include <atomic>

#include "OutputPump.h"
#include "RunnerTarget.h"

// The display of zelt-run: each label update is one line on `out`, the error report goes to
// `err` as its own lines. Both are pumps, so the engine never waits on the reader. Selections,
// page and editor switches have no terminal counterpart.
class PrintingTarget : public RunnerTarget {
  public:
    PrintingTarget(OutputPump& out, OutputPump& err, bool quiet)
        : out(out), err(err), quiet(quiet) {}

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int) override {}
    void setSelection(long, long) override {}
    void setEditable(bool) override {}

    bool sawErrorReport() const override { return errorReported.load(); }

  private:
    OutputPump& out;
    OutputPump& err;
    bool quiet;
    std::atomic<bool> errorReported{false};
};
