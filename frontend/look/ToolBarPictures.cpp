/*
 * Makes the tool bar's bitmaps from XBM data compiled into the program, one bit per pixel.
 */
#include "look/ToolBarPictures.h"

#include "look/tape_fwd_step.xbm"
#include "look/tape_pause.xbm"
#include "look/tape_play.xbm"
#include "look/tape_resume.xbm"
#include "look/tape_stop.xbm"

namespace {

constexpr int side = 16;

wxBitmap fromBits(const unsigned char* bits) {
    // Each array must hold 16 rows of 2 bytes, 32 in all, as the constructor cannot check its
    // length.
    return wxBitmap(reinterpret_cast<const char*>(bits), side, side, 1);
}

}  // namespace

namespace ToolBarPictures {
wxBitmap play() {
    return fromBits(play_bits);
}
wxBitmap resume() {
    return fromBits(resume_bits);
}
wxBitmap stop() {
    return fromBits(stop_bits);
}
wxBitmap pause() {
    return fromBits(pause_bits);
}
wxBitmap fwdStep() {
    return fromBits(fwdstep_bits);
}
}  // namespace ToolBarPictures
