#pragma once

// Shown when the generator does not answer its identification at the start of a run; the run
// goes on all the same. The window shows it in a box, the terminal runner on standard error.
inline constexpr const char* communicationErrorCaption = "Communication error";
inline constexpr const char* communicationErrorText =
    "Can't communicate with generator\n"
    "Please make sure that:\n\n"
    "-Power is connected to the generator\n"
    "-Power switch on the generator is turned on\n"
    "-The generator is connected to a serial port on the computer            \n"
    "-The correct port is defined in Properties in the File menu\n"
    "     ";
