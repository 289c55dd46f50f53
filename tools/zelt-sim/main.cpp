// zelt-sim: a simulated generator on a pseudo-terminal, for users without hardware, for demos
// and for tests. Prints the device path first, then one line per command it receives (also
// into --log FILE, with wall-clock times); --exit-when-closed ends it when its client is done.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ClientWatch.h"
#include "SimGenerator.h"
#include "SimLog.h"
#include "SimOptions.h"

namespace {

std::string answerText(const sim::Options& options) {
    if (options.silent) return "stays silent";
    sim::Bytes reply =
        options.reply.empty() ? sim::identificationReply(options.model) : options.reply;
    std::string printable;
    for (std::uint8_t byte : reply) printable += (byte >= 0x20 && byte < 0x7F) ? char(byte) : '.';
    return "answers \"" + printable + "\"";
}

// Where the lines for what happens go: standard output, and the --log file when there is one.
struct Report {
    const sim::ProgramSettings& settings;
    std::FILE* logFile = nullptr;

    void line(const sim::LogEntry& entry) const {
        std::printf("%s\n", sim::outputLine(entry).c_str());
        std::fflush(stdout);
        if (logFile == nullptr) return;
        std::fprintf(logFile, "%s\n",
                     sim::logFileLine(entry, sim::WallClock::now(), settings.json).c_str());
        std::fflush(logFile);
    }
    void command(const sim::Command& cmd, double seconds) const {
        std::string text = sim::describe(cmd, settings.generator.model);
        if (cmd.kind == sim::Command::Kind::identify) text += ", " + answerText(settings.generator);
        if (settings.raw) text += "  [" + sim::hex(cmd.bytes) + "]";
        line({seconds, text, sim::hex(cmd.bytes)});
    }
};

const char* lineEventText(sim::LineEvent event) {
    return event == sim::LineEvent::hungUp ? "hung up" : "stopped reading";
}

// The ways this generator was asked to misbehave, one line each.
void printFailureModes(const sim::Options& options) {
    if (options.replyDelayMs > 0) std::printf("answers %d ms late\n", options.replyDelayMs);
    if (options.replyGapMs > 0)
        std::printf("answers byte by byte, %d ms apart\n", options.replyGapMs);
    if (options.paced) std::printf("takes bytes at the line's speed, 0.52 ms a byte\n");
    if (options.stopReadingAfter >= 0)
        std::printf("stops reading after %.3f s\n", options.stopReadingAfter);
    if (options.hangupAfter >= 0) std::printf("hangs up after %.3f s\n", options.hangupAfter);
}

// SIGINT, SIGTERM and SIGHUP end the program, SIGUSR1 the generator's hang-up; all are taken by
// sigwait, so the link is always removed.
sigset_t endSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGUSR1);
    return signals;
}

// A client's close and reopen (an identification before a run) is no end: the device must stay
// closed this long.
constexpr int kClosedForMs = 300;

// Until one of `signals` arrives, or with a watch, until the client is done with the device.
void waitForEnd(const sigset_t& signals, sim::ClientWatch* watch) {
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd < 0) {
        int received = 0;
        sigwait(&signals, &received);
        return;
    }
    for (;;) {
        pollfd waited[2] = {{signalFd, POLLIN, 0}, {watch ? watch->pollFd() : -1, POLLIN, 0}};
        const bool closed = watch != nullptr && watch->allClosedAfterUse();
        const int ready = poll(waited, 2, closed ? kClosedForMs : -1);
        if (ready == 0) break;
        if (ready < 0) continue;
        if (waited[0].revents & POLLIN) break;
        if (waited[1].revents & POLLIN) watch->take();
    }
    ::close(signalFd);
}

}  // namespace

int main(int argc, char** argv) {
    sim::ProgramSettings settings;
    int status = sim::parseCommandLine(argc, argv, &settings, stdout, stderr);
    if (status != sim::kRun) return status;

    Report report{settings};
    if (!settings.logPath.empty()) {
        report.logFile = std::fopen(settings.logPath.c_str(), "w");
        if (report.logFile == nullptr) {
            std::fprintf(stderr, "zelt-sim: cannot write %s: %s\n", settings.logPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // Blocked before the generator's thread exists, so it inherits the mask.
    sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::Generator generator(settings.generator);
    generator.onCommand(
        [&report](const sim::Command& cmd, double seconds) { report.command(cmd, seconds); });
    generator.onLineEvent([&report](sim::LineEvent event, double seconds) {
        report.line({seconds, lineEventText(event), ""});
        if (event == sim::LineEvent::hungUp) ::kill(::getpid(), SIGUSR1);  // nothing left to do
    });
    if (!generator.start()) {
        std::fprintf(stderr, "zelt-sim: %s\n", generator.error().c_str());
        return 1;
    }
    // Watched from before the path is told, so that no client's open goes unseen.
    std::unique_ptr<sim::ClientWatch> watch;
    if (settings.exitWhenClosed) {
        watch = std::make_unique<sim::ClientWatch>(generator.path());
        if (!watch->ok()) {
            std::fprintf(stderr, "zelt-sim: %s\n", watch->error().c_str());
            return 1;
        }
    }
    if (!settings.linkPath.empty()) {
        const sim::Generator::LinkResult linked =
            generator.link(settings.linkPath, settings.forceLink);
        if (linked != sim::Generator::LinkResult::made) {
            std::fprintf(stderr, "zelt-sim: %s\n", generator.error().c_str());
            return linked == sim::Generator::LinkResult::taken ? sim::kUsageError : 1;
        }
    }
    const sim::Model& model = settings.generator.model;
    std::printf("%s\n", generator.path().c_str());
    if (!settings.linkPath.empty())
        std::printf("link %s -> %s\n", settings.linkPath.c_str(), generator.path().c_str());
    std::printf("model %d, crystal %d, clock %d; identification %s\n", model.model, model.crystal,
                model.clock, answerText(settings.generator).c_str());
    printFailureModes(settings.generator);
    std::fflush(stdout);

    waitForEnd(signals, watch.get());
    generator.stop();
    if (report.logFile != nullptr) std::fclose(report.logFile);
    return 0;
}
