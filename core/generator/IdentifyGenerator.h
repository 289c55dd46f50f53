#pragma once
#include <optional>
#include <string>

#include "generator/GeneratorModel.h"
#include "serial/DevIO.h"

// What an answered identification tells about the generator on the line.
struct IdentifiedGenerator {
    GeneratorModel model;
    int version = 0;   // the reply's model digit, whatever it is
    std::string name;  // "R2-A" .. "R2-D", or "R2-B/C" from the crystal digit alone
};

// Sends the reset frame (ten 0x00, 't') through the link's write path when it is open. A failed
// send shows in the link's open state and failure.
void sendResetFrame(DevIO& link);

// The identification exchange on a byte link: closes, reopens, sends the reset frame and 'x',
// reads the 11-byte reply within identification::kReplyWaitMs. An answer leaves the link open
// and without failure. Nothing when it failed: the link is closed and its failure says why
// (openFailed, noAnswer, wrongReply, interrupted, or a failed write).
// Blocks about 100 ms when nobody answers (less when the link's interrupt descriptor becomes
// readable first).
std::optional<IdentifiedGenerator> identifyOn(DevIO& link);
