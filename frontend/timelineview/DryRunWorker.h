#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "generator/GeneratorModel.h"
#include "timeline/DryRun.h"

// Plays programs in the dry run on a thread of its own, one at a time: most take a few tens of
// milliseconds, but a program that meets the dry run's limits takes over a second, which the
// window must not wait for. A request made while one is waiting replaces it; each result goes
// to `deliver` on the worker's thread, with the number its request got. Knows no window.
class DryRunWorker {
  public:
    struct Outcome {
        std::uint64_t id = 0;
        std::string program;
        DryRunResult result;
    };
    using Delivery = std::function<void(Outcome)>;

    explicit DryRunWorker(Delivery deliver, const DryRunLimits& limits = DryRunLimits());
    // Drops a waiting request and joins the thread once the dry run in progress, if any, has
    // ended (bounded by the dry run's limits, about 1.3 s at the most).
    ~DryRunWorker();
    DryRunWorker(const DryRunWorker&) = delete;
    DryRunWorker& operator=(const DryRunWorker&) = delete;

    // Returns the request's number; numbers grow with every request.
    std::uint64_t request(std::string program, const GeneratorModel& model);
    // A request is waiting or being played.
    bool busy() const;
    // A request is being played.
    bool playing() const;

  private:
    struct Request {
        std::uint64_t id;
        std::string program;
        GeneratorModel model;
    };

    void serve();

    Delivery deliver;
    DryRunLimits limits;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::optional<Request> waiting;
    bool isPlaying = false;
    bool quitting = false;
    std::uint64_t lastId = 0;
    std::thread thread;  // last: starts once everything above is in place
};
