#pragma once
#include "SimProtocol.h"

// The command letter of what the simulated generator decoded, to compare with the engine's own
// record of what it sent ('?' for bytes it could not decode).
inline char simCommandLetter(sim::Command::Kind kind) {
    using Kind = sim::Command::Kind;
    switch (kind) {
        case Kind::freqA:
            return 'N';
        case Kind::freqB:
            return 'n';
        case Kind::dutyA:
            return 'C';
        case Kind::dutyB:
            return 'c';
        case Kind::wave:
            return 'w';
        case Kind::offset:
            return 'O';
        case Kind::reset:
            return 'R';
        case Kind::identify:
            return 'x';
        default:
            return '?';
    }
}
