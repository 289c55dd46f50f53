#include "window/CommandAvailability.h"

#include "window/CommandIds.h"

namespace {

bool isRecentFile(int id) {
    return id == ID_Recent || (id >= wxID_FILE1 && id <= wxID_FILE9);
}

}  // namespace

std::optional<CommandAvailability> availabilityDuringRun(int id, const RunControls::State& run,
                                                         bool resumable) {
    switch (id) {
        case ID_Run:
            // Run during a paused run resumes it; otherwise a run leaves it nothing to do.
            return CommandAvailability{!run.running || run.paused, false};
        // A run from a point starts a new run: not while one is active.
        case ID_Resume:
            return CommandAvailability{!run.running && resumable, false};
        case ID_RunFromHere:
            return CommandAvailability{!run.running, false};
        case ID_Stop:
        case ID_Skip:
            return CommandAvailability{run.running, false};
        case ID_Pause:
            return CommandAvailability{run.running && !run.held, run.paused};
        case ID_Hold:
            return CommandAvailability{run.running && !run.paused, run.held};
        // The editor and the link belong to the run until it ends.
        case ID_New:
        case ID_Open:
        case ID_OpenExample:
        case ID_Properties:
            return CommandAvailability{!run.running, false};
        default:
            if (isRecentFile(id)) return CommandAvailability{!run.running, false};
            return std::nullopt;
    }
}
