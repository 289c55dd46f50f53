#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "display/LabelDisplay.h"
#include "engine/RunEvents.h"
#include "timeline/RunPosition.h"

// The Time label of the "Generator output" page: the run's exact length in the total's column
// and the time left, both read off the line's schedule, the same as every other view of the
// run's time. It shows while the run pass plays a program whose length is known and stays blank
// for one without an end. A step or pause that begins shows it at the step's own moment; the
// owner's timer (any thread) shows it in between, and only a changed text reaches the label.
class TimeLabel : public RunEvents {
  public:
    TimeLabel(LabelDisplay& ui, const RunPosition& position) : ui(ui), position(position) {}

    // The exact length of the run pass (the dry run's total); none for a program without an end.
    void setTotal(std::optional<std::int64_t> totalMs);
    std::optional<std::int64_t> totalMs() const;
    // Shows the time where the run stands now. Returns the milliseconds until the text would
    // change, for a timer that wakes just then (a second while the position stands still).
    std::int64_t refresh();
    // Shows the time at `positionMs` on the schedule.
    void showAt(std::int64_t positionMs);

    void passBegins(const Program&) override;
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void displayCleared() override { stopShowing(); }
    void passEnds(std::int64_t) override { stopShowing(); }
    void ended(const RunEnd&) override { stopShowing(); }

  private:
    std::int64_t showLocked(std::int64_t positionMs);
    void stopShowing();

    LabelDisplay& ui;
    const RunPosition& position;
    mutable std::mutex lock;
    std::optional<std::int64_t> total;
    bool showing = false;  // the run pass plays
    std::string shown;     // the last text handed to the label
};
