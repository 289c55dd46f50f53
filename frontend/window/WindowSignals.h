#pragma once
#include <wx/evtloopsrc.h>

#include <functional>
#include <memory>

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl-C in the starting terminal)
// reach the window as a call on its own thread. The handler only writes the signal's number to
// a pipe, the one thing it may safely do; the toolkit's loop watches the pipe and calls
// `onSignal` with the number, also inside a modal dialog's loop. A SIGHUP that was ignored when
// the window started (nohup) stays ignored.
// One instance per process, made once the toolkit is up; the previous dispositions come back
// when it goes.
class WindowSignals : public wxEventLoopSourceHandler {
  public:
    explicit WindowSignals(std::function<void(int signal)> onSignal);
    ~WindowSignals() override;
    WindowSignals(const WindowSignals&) = delete;
    WindowSignals& operator=(const WindowSignals&) = delete;

    // False when the pipe or the loop's watch could not be had: the signals then end the
    // process as they would without the window's help.
    bool installed() const { return source != nullptr; }

    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

  private:
    std::function<void(int)> onSignal;
    std::unique_ptr<wxEventLoopSource> source;
};
