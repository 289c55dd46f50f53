#pragma once
#include "TraceProducer.h"

namespace golden {

// The engine of parse, check and play, and the dry run on its player.
class PlayerEngineTrace : public TraceProducer {
  public:
    std::string name() const override { return "player engine"; }
    CheckOutput check(const std::string& program, const GeneratorModel& model,
                      const TraceLimits& limits) const override;
    void play(const std::string& program, TraceRecorder& recorder) const override;
};

}  // namespace golden
