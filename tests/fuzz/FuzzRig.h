#pragma once
// What both fuzzers share: the toolkit, a link without a port (its writes go nowhere, its
// identification fails at once) and a display that takes every text and keeps none.
#include <wx/init.h>

#include <cstdint>
#include <string>

#include "display/DisplayTarget.h"
#include "display/LabelDisplay.h"
#include "serial/DevIO.h"

class DiscardingTarget : public DisplayTarget {
  public:
    void setLabel(Label, const std::string&) override {}
    void selectPage(int) override {}
    void setSelection(long, long) override {}
    void setEditable(bool) override {}
};

struct FuzzRig {
    FuzzRig() {
        link.setTraceStream(nullptr);
        display.setTarget(&target);
    }
    DevIO link;
    DiscardingTarget target;
    LabelDisplay display;
};

inline bool toolkitReady() {
    static wxInitializer toolkit;
    return toolkit.IsOk();
}

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
