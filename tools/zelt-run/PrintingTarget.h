#pragma once
#include <atomic>
#include <cstdio>

#include "DisplayTarget.h"

// The display of zelt-run: each label update is one line on `out`, the error report goes to
// `err` as its own lines. Selections, page and editor switches have no terminal counterpart.
class PrintingTarget : public DisplayTarget {
  public:
    PrintingTarget(std::FILE* out, std::FILE* err, bool quiet) : out(out), err(err), quiet(quiet) {}

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int) override {}
    void setSelection(long, long) override {}
    void setEditable(bool) override {}

    // An error report was shown during the run.
    bool sawErrorReport() const { return errorReported.load(); }

  private:
    std::FILE* out;
    std::FILE* err;
    bool quiet;
    std::atomic<bool> errorReported{false};
};
