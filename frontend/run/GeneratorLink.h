#pragma once
#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "generator/IdentifyGenerator.h"
#include "run/RunTexts.h"
#include "serial/DevIO.h"

class wxEvtHandler;

// The window's serial link to the generator and what is known about who answers on it: the
// port, the generator that answered last, whether a run plays on it or lost it. About and
// Properties identify on a worker of the link's own; whatever needs the link meanwhile (About,
// Properties, Run) waits its turn and runs once the answer is in, in order.
class GeneratorLink {
  public:
    using Identified = std::function<void(const std::optional<IdentifiedGenerator>&)>;

    // The identification's answers reach `window`'s thread; `settingsPath` keeps the generator
    // that answered, for zelt-run --check.
    GeneratorLink(wxEvtHandler& window, wxString settingsPath);
    ~GeneratorLink();
    GeneratorLink(const GeneratorLink&) = delete;
    GeneratorLink& operator=(const GeneratorLink&) = delete;

    DevIO& device() { return link; }
    const wxString& port() const { return portName; }
    void setPort(const wxString& port);

    // The status bar's field of the link, given again whenever it changes.
    void onStatus(std::function<void(const wxString&)> listener);
    wxString statusText() const;
    // After every identification, with the generator that answered, if one did.
    void onIdentified(Identified listener) { identifiedListener = std::move(listener); }

    const std::optional<IdentifiedGenerator>& lastIdentified() const { return lastAnswer; }
    // The generator a run may count on before it asks: the one that answered last, else the
    // widest limits.
    GeneratorModel knownModel() const;
    // An identification was made, by the link's worker or a run's session.
    void identified(const std::optional<IdentifiedGenerator>& answer);
    // A run plays on the link now, or has ended; `lost`: it ended because the generator went.
    void playing(bool playing, bool lost = false);

    // About's or Properties' identification is under way; `next` waits for its answer. True
    // when it was queued, false when the link is free and nothing was done.
    bool queueWhileAsking(std::function<void()> next);
    // Identifies (up to `attempts` exchanges) off the window's thread and hands the answer to
    // `then` on it, once the link is free.
    void identifyThen(int attempts, Identified then);
    // The window closes: nothing more is handed over; waits until the worker is done.
    void cancel();

  private:
    void join();
    void runAfterAsking();
    void showStatus();

    wxEvtHandler& window;
    wxString settingsFile;
    DevIO link;
    wxString portName;
    LinkState state;
    std::optional<IdentifiedGenerator> lastAnswer;
    std::function<void(const wxString&)> statusListener;
    Identified identifiedListener;
    std::thread worker;
    bool asking = false;
    bool cancelled = false;
    std::vector<std::function<void()>> afterAsking;
};
