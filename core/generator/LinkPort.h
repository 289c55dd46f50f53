#pragma once
#include "generator/GeneratorPort.h"
#include "generator/IdentifyGenerator.h"
#include "generator/LineTime.h"
#include "serial/DevIO.h"

// A generator on a serial link: each command goes out as its bytes through the link's one write
// path. The link is borrowed and outlives the port, which serves one run.
class LinkPort : public GeneratorPort {
  public:
    explicit LinkPort(DevIO& link) : link(link) {}

    bool identify(GeneratorModel* model) override;
    // One exchange on a line opened afresh, with no reset before it and no second request: the
    // identification made before a run is started.
    bool identifyOnce(GeneratorModel* model);
    bool send(const GeneratorCommand& command) override;
    std::int64_t queuesAheadNs() const override { return link.isOpen() ? line::kWriteAheadNs : 0; }
    std::optional<std::int64_t> lineBusyForNs() const override {
        if (!link.isOpen()) return std::nullopt;
        return link.lineBusyForNs();
    }
    void discardQueued() override { link.discardQueued(); }
    bool lineAlive() override { return link.lineAlive(); }
    void close() override { link.close(); }
    std::string failureText() const override { return link.failureText(); }
    std::string portName() const override { return link.portName(); }
    std::string modelName() const override { return currentName; }

  private:
    DevIO& link;
    GeneratorModel current = GeneratorModel::widest();
    std::string currentName = GeneratorModel::kNoDevice;  // as the last identification left it
    bool lineLost = false;  // a write failed or stalled during an identification of this port
};
