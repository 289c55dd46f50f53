#pragma once

// What a single key does at the terminal; the same as the window's tools.
enum class KeyCommand { none, pause, hold, skip, resume, stop };

KeyCommand keyCommand(char key);
