#pragma once
#include <cstdint>
#include <optional>

#include "generator/LinkPort.h"

// A link for an engine on a clock of its own. The link keeps the line's time on the steady
// clock, which such a clock does not share: the player is held at each write instead, as by a
// line without a queue.
class LinkOnVirtualTime : public LinkPort {
  public:
    using LinkPort::LinkPort;
    std::int64_t queuesAheadNs() const override { return 0; }
    std::optional<std::int64_t> lineBusyForNs() const override { return std::nullopt; }
    // Nothing is queued on such a line: each write was carried when it returned, however far
    // virtual time has run ahead of the steady clock since.
    void discardQueued() override {}
};
