#pragma once
#include "TraceProducer.h"

namespace golden {

// Today's engine (FGen) and the dry run that zelt-run --check prints from. Needs the toolkit's
// base library to be initialised, as the engine does.
class LegacyEngineTrace : public TraceProducer {
  public:
    std::string name() const override { return "legacy engine"; }
    CheckOutput check(const std::string& program, const GeneratorModel& model,
                      const TraceLimits& limits) const override;
    void play(const std::string& program, TraceRecorder& recorder) const override;
};

}  // namespace golden
