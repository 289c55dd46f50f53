// zelt-sim: a simulated generator on a pseudo-terminal, for users without hardware, for demos
// and for tests. Prints the device path first, then one line per command it receives.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SimGenerator.h"

namespace {

struct Settings {
    sim::Options generator;
    std::string linkPath;
    bool raw = false;
};

void printUsage(std::FILE* out) {
    std::fputs(
        "usage: zelt-sim [options]\n"
        "  --model N     model digit of the reply, 1..4 (default 1)\n"
        "  --crystal N   channel A crystal code, 0..2 (default 1)\n"
        "  --clock N     channel B clock code, 0..2 (default 0)\n"
        "  --silent      never answer the identification\n"
        "  --reply HEX   answer the identification with these bytes, e.g. \"4B 4D 54\"\n"
        "  --link PATH   also make a symlink PATH to the device (removed on exit)\n"
        "  --raw         add a hex dump of each command\n"
        "  --help        this text\n",
        out);
}

bool parseDigit(const char* text, int low, int high, int* out) {
    if (text == nullptr || text[0] < '0' || text[0] > '9' || text[1] != '\0') return false;
    int value = text[0] - '0';
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

// Returns 0 to go on, otherwise the exit status.
int parseArguments(int argc, char** argv, Settings* settings) {
    sim::Model& model = settings->generator.model;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool valid = true;
        if (option == "--help" || option == "-h") {
            printUsage(stdout);
            return -1;
        } else if (option == "--silent") {
            settings->generator.silent = true;
        } else if (option == "--raw") {
            settings->raw = true;
        } else if (option == "--model") {
            valid = parseDigit(value, 1, 4, &model.model), ++i;
        } else if (option == "--crystal") {
            valid = parseDigit(value, 0, 2, &model.crystal), ++i;
        } else if (option == "--clock") {
            valid = parseDigit(value, 0, 2, &model.clock), ++i;
        } else if (option == "--reply") {
            valid = value != nullptr && sim::parseHex(value, &settings->generator.reply) &&
                    !settings->generator.reply.empty();
            ++i;
        } else if (option == "--link") {
            valid = value != nullptr && value[0] != '\0';
            if (valid) settings->linkPath = value;
            ++i;
        } else {
            std::fprintf(stderr, "zelt-sim: unknown option %s\n", option.c_str());
            printUsage(stderr);
            return 2;
        }
        if (!valid) {
            std::fprintf(stderr, "zelt-sim: bad or missing value for %s\n", option.c_str());
            return 2;
        }
    }
    return 0;
}

std::string answerText(const sim::Options& options) {
    if (options.silent) return "stays silent";
    sim::Bytes reply =
        options.reply.empty() ? sim::identificationReply(options.model) : options.reply;
    std::string printable;
    for (std::uint8_t byte : reply) printable += (byte >= 0x20 && byte < 0x7F) ? char(byte) : '.';
    return "answers \"" + printable + "\"";
}

void printCommand(const sim::Command& cmd, double seconds, const Settings& settings) {
    std::string line = sim::describe(cmd, settings.generator.model);
    if (cmd.kind == sim::Command::Kind::identify) line += ", " + answerText(settings.generator);
    if (settings.raw) line += "  [" + sim::hex(cmd.bytes) + "]";
    std::printf("+%.3f s  %s\n", seconds, line.c_str());
    std::fflush(stdout);
}

// SIGINT, SIGTERM and SIGHUP are taken by sigwait, so the link is always removed.
sigset_t endSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    int status = parseArguments(argc, argv, &settings);
    if (status != 0) return status < 0 ? 0 : status;

    // Blocked before the generator's thread exists, so it inherits the mask.
    sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::Generator generator(settings.generator);
    generator.onCommand([&settings](const sim::Command& cmd, double seconds) {
        printCommand(cmd, seconds, settings);
    });
    if (!generator.start()) {
        std::fprintf(stderr, "zelt-sim: %s\n", generator.error().c_str());
        return 1;
    }
    if (!settings.linkPath.empty() && !generator.link(settings.linkPath)) {
        std::fprintf(stderr, "zelt-sim: %s\n", generator.error().c_str());
        return 1;
    }
    const sim::Model& model = settings.generator.model;
    std::printf("%s\n", generator.path().c_str());
    if (!settings.linkPath.empty())
        std::printf("link %s -> %s\n", settings.linkPath.c_str(), generator.path().c_str());
    std::printf("model %d, crystal %d, clock %d; identification %s\n", model.model, model.crystal,
                model.clock, answerText(settings.generator).c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    generator.stop();
    return 0;
}
