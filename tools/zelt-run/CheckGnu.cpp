#include "CheckGnu.h"

std::string checkGnuLines(const CheckFindings& findings, bool notes) {
    std::string lines;
    for (const CheckFault& fault : findings.faults) {
        lines += findings.file;
        if (fault.line != 0)
            lines += ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column);
        lines += ": error: " + fault.text + "\n";
    }
    if (!notes) return lines;
    for (const CheckNote& note : findings.notes)
        lines += findings.file + ":" + std::to_string(note.line) + ": note: " + note.text + "\n";
    return lines;
}
