#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "timeline/TimeLabel.h"

// Shows the Time label again whenever its text would change, from a thread of its own, so that
// the time left moves every second while a step plays. The run's events never wait on it.
class TimeLabelTicker {
  public:
    explicit TimeLabelTicker(TimeLabel& label);
    ~TimeLabelTicker();  // stops the thread and joins it
    TimeLabelTicker(const TimeLabelTicker&) = delete;
    TimeLabelTicker& operator=(const TimeLabelTicker&) = delete;

  private:
    void loop();

    TimeLabel& label;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
