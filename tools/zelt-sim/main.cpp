// zelt-sim: a simulated generator on a pseudo-terminal, for users without hardware, for demos
// and for tests. Prints the device path first, then one line per command it receives.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "SimGenerator.h"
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

void printCommand(const sim::Command& cmd, double seconds, const sim::ProgramSettings& settings) {
    std::string line = sim::describe(cmd, settings.generator.model);
    if (cmd.kind == sim::Command::Kind::identify) line += ", " + answerText(settings.generator);
    if (settings.raw) line += "  [" + sim::hex(cmd.bytes) + "]";
    std::printf("+%.3f s  %s\n", seconds, line.c_str());
    std::fflush(stdout);
}

void printLineEvent(sim::LineEvent event, double seconds) {
    std::printf("+%.3f s  %s\n", seconds,
                event == sim::LineEvent::hungUp ? "hung up" : "stopped reading");
    std::fflush(stdout);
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

}  // namespace

int main(int argc, char** argv) {
    sim::ProgramSettings settings;
    int status = sim::parseCommandLine(argc, argv, &settings, stdout, stderr);
    if (status != sim::kRun) return status;

    // Blocked before the generator's thread exists, so it inherits the mask.
    sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::Generator generator(settings.generator);
    generator.onCommand([&settings](const sim::Command& cmd, double seconds) {
        printCommand(cmd, seconds, settings);
    });
    generator.onLineEvent([](sim::LineEvent event, double seconds) {
        printLineEvent(event, seconds);
        if (event == sim::LineEvent::hungUp) ::kill(::getpid(), SIGUSR1);  // nothing left to do
    });
    if (!generator.start()) {
        std::fprintf(stderr, "zelt-sim: %s\n", generator.error().c_str());
        return 1;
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

    int received = 0;
    sigwait(&signals, &received);
    generator.stop();
    return 0;
}
