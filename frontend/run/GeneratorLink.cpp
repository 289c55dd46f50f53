/*
 * Holds the port, the last answer and the status shown for one serial link, and identifies the
 * generator on a worker thread. The worker only exchanges with the device; CallAfter carries its
 * answer to the window's thread, where the callback and then the queued work run. `asking` stays
 * set from the start of an identification until its answer is handled.
 */
#include "run/GeneratorLink.h"

#include <wx/event.h>

#include "settings/Settings.h"

GeneratorLink::GeneratorLink(wxEvtHandler& inWindow, wxString settingsPath)
    : window(inWindow), settingsFile(std::move(settingsPath)) {}

GeneratorLink::~GeneratorLink() {
    join();
}

// Nobody has answered on another port yet.
void GeneratorLink::setPort(const wxString& port) {
    // Another port drops the model, so knownModel() falls back to the widest limits although
    // `lastAnswer` still holds the old port's generator.
    if (port != portName) state = LinkState();
    portName = port;
    link.setPort(port.utf8_str());
    showStatus();
}

void GeneratorLink::onStatus(std::function<void(const wxString&)> listener) {
    statusListener = std::move(listener);
    showStatus();
}

wxString GeneratorLink::statusText() const {
    LinkState shown = state;
    shown.port = portName.utf8_str();
    return wxString::FromUTF8(linkStatusText(shown));
}

void GeneratorLink::showStatus() {
    if (statusListener) statusListener(statusText());
}

GeneratorModel GeneratorLink::knownModel() const {
    return state.model && lastAnswer ? lastAnswer->model : GeneratorModel::widest();
}

// zelt-run --check assumes the generator that answered last. A convenience only: a settings
// file that cannot be written is said when the user's own choices are saved, not at each run.
void GeneratorLink::identified(const std::optional<IdentifiedGenerator>& answer) {
    lastAnswer = answer;
    state.asked = true;
    state.lost = false;
    state.model = answer ? std::optional<std::string>(answer->name) : std::nullopt;
    if (answer) {
        Settings settings(settingsFile);
        settings.writeGenerator(answer->model.model, answer->model.crystal, answer->model.clock);
        wxString problem;
        settings.save(problem);
    }
    if (identifiedListener) identifiedListener(answer);
    showStatus();
}

void GeneratorLink::playing(bool playing, bool lost) {
    state.playing = playing;
    state.lost = lost;
    showStatus();
}

bool GeneratorLink::queueWhileAsking(std::function<void()> next) {
    if (!asking) return false;
    afterAsking.push_back(std::move(next));
    return true;
}

void GeneratorLink::identifyThen(int attempts, Identified then) {
    // The queued retry passes this test again, as work ahead of it may have started another
    // identification.
    if (queueWhileAsking([this, attempts, then] { identifyThen(attempts, then); })) return;
    // Assigning to a thread that is still joinable would terminate the program.
    join();
    asking = true;
    worker = std::thread([this, attempts, then = std::move(then)] {
        std::optional<IdentifiedGenerator> answer;
        for (int attempt = 0; attempt < attempts && !answer; ++attempt) answer = identifyOn(link);
        window.CallAfter([this, answer, then] {
            join();
            // Cleared before `then`, which may itself identify again; the waiting work then queues
            // behind that.
            asking = false;
            if (cancelled) return;
            then(answer);
            runAfterAsking();
        });
    });
}

void GeneratorLink::runAfterAsking() {
    // In order; whatever asks the link again queues the rest behind it once more.
    std::vector<std::function<void()>> waiting;
    // Swapped out first, so that work queued by a callback does not grow the vector being walked.
    waiting.swap(afterAsking);
    for (std::function<void()>& next : waiting) next();
}

void GeneratorLink::cancel() {
    // Set before the join: an answer already posted to the window is then dropped when it arrives.
    cancelled = true;
    join();
}

void GeneratorLink::join() {
    if (worker.joinable()) worker.join();
}
