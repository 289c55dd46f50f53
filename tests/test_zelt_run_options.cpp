// zelt-run's start time, port names, port sources and listings, run as a process against the
// simulated generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScopedEnv.h"
#include "SimGenerator.h"
#include "generator/GeneratorModel.h"

namespace {

// Runs zelt-run as a child process and checks its exit status, its standard output and error, and
// the bytes that reach a simulated generator. The fixture starts one generator per test and points
// the home and configuration folders into a temporary folder with ZELT_PORT unset, so the tester's
// own settings cannot choose the port. In these tests status 2 goes with refused arguments or
// configuration and status 3 with a port that does not exist. Received bytes pile up during a
// test, so a check that nothing was sent has to come before anything plays.
const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";

// The first "step" event of --events -, with its wall-clock time taken out.
std::string withoutField(const std::string& line, const std::string& name) {
    // The leading comma is part of the match, so a field is found only when it is not the first in
    // its object, and it is cut together with that comma.
    const std::size_t at = line.find(",\"" + name + "\":");
    if (at == std::string::npos) return line;
    // The search for the end starts at the colon, because starting at the match would stop on its
    // own leading comma. The value ends at the next comma or brace, which suits plain numbers:
    // {"a":1,"time":5} becomes {"a":1}.
    const std::size_t end = line.find_first_of(",}", line.find(':', at));
    return line.substr(0, at) + line.substr(end);
}

std::string firstStep(const std::string& events) {
    for (const std::string& line : linesOf(events)) {
        // rfind limited to position 0 is a prefix test, so events printed before the first step
        // are passed over.
        if (line.rfind("{\"event\":\"step\"", 0) != 0) continue;
        // Without the moments, which differ from run to run.
        return withoutField(withoutField(line, "wall_ms"), "time");
    }
    // Matches no expected event, so a run without a step fails the comparison.
    return "";
}

class ZeltRunOptions : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a generator.
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }
    void TearDown() override { generator.stop(); }

    // The runner started in `folder`, where relative port names are looked up.
    Outcome runIn(const std::string& folder, const std::vector<std::string>& args) {
        // "sh" fills $0 and the folder $1; shift then leaves the runner and its arguments in "$@",
        // so none of them needs quoting. A failed cd ends the chain before the runner starts, and
        // exec makes the status the runner's own.
        std::vector<std::string> shell = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder,
                                          runnerBinary};
        shell.insert(shell.end(), args.begin(), args.end());
        return runProcess("/bin/sh", shell);
    }

    sim::Generator generator{sim::Options{}};
    // Declared before the variables below, whose initialisers call dir.file.
    TempDir dir;
    ScopedEnv homeVar{"HOME", dir.file("home")};
    ScopedEnv configVar{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv portVar{"ZELT_PORT", std::nullopt};
};

// A bare number is seconds: each way of writing 3 s starts at the step that plays at 3 s.
TEST_F(ZeltRunOptions, StartAtThreeStartsThreeSecondsIn) {
    const std::string program = dir.write("p.frq", "dwell 1\n100\n200\n300\n400\n");
    const std::string atThree =
        "{\"event\":\"step\",\"line\":5,\"channel\":\"A\",\"hz\":400,\"dwell_ms\":1000,"
        "\"program_ms\":3000,\"line_ms\":3000}";
    // "3.5" falls inside the step that lasts from 3 s to 4 s, and that step is still reported with
    // its own start, 3000.
    for (const char* given : {"3", "3s", "0:03", "3000ms", "0h0m3s", "3.5"}) {
        const Outcome result = runProcess(runnerBinary, {"--port", generator.path(), "--events",
                                                         "-", "--start-at", given, program});
        EXPECT_EQ(result.status, 0) << given << ": " << result.err;
        EXPECT_EQ(firstStep(result.out), atThree) << given << "\n" << result.out;
    }
}

TEST_F(ZeltRunOptions, StartAtThatIsNoTimeIsAUsageErrorAndOpensNoPort) {
    const std::string program = dir.write("p.frq", "dwell 1\n100\n");
    // "-1" must be taken as the option's value, not as another option, to give this same message.
    for (const char* given : {"3x", "1:75", "-1", "1.5ms", "1h30", ""}) {
        const Outcome result =
            runProcess(runnerBinary, {"--port", generator.path(), "--start-at", given, program});
        EXPECT_EQ(result.status, 2) << given;
        EXPECT_EQ(result.err,
                  "zelt-run: --start-at needs a program time: seconds (45, 2.5), 1m30s, 1:30, "
                  "1:00:30 or 1500ms\n")
            << given;
    }
    // Nothing is cleared between the runs, so this one check covers them all.
    EXPECT_TRUE(generator.received().empty()) << sim::hex(generator.received());
}

// "./link" and a bare "link" beside the runner are the simulator's link; a bare name of no file
// there is a device under /dev.
TEST_F(ZeltRunOptions, APortGivenAsAPathIsThatPath) {
    ASSERT_EQ(generator.link(dir.file("link")), sim::Generator::LinkResult::made)
        << generator.error();
    const std::string program = dir.write("p.frq", "dwell 0.1\n1000\n");
    for (const char* port : {"./link", "link"}) {
        // Without this, bytes from the first port name would satisfy the check for the second.
        generator.clearReceived();
        const Outcome result = runIn(dir.path, {"--quiet", "-p", port, program});
        EXPECT_EQ(result.status, 0) << port << ": " << result.err;
        EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty()) << port;
    }
    // Only the last part of the path is kept, so that from the parent folder the port is a
    // relative name with a slash but no leading "./".
    const std::string folder = dir.path.substr(dir.path.rfind('/') + 1);
    const Outcome fromAbove = runIn(dir.path + "/..", {"--quiet", "-p", folder + "/link", program});
    EXPECT_EQ(fromAbove.status, 0) << fromAbove.err;
    const Outcome absent = runIn(dir.path, {"--quiet", "-p", "zelt-no-such-port", program});
    EXPECT_EQ(absent.status, 3);
    EXPECT_TRUE(contains(absent.err, "/dev/zelt-no-such-port: No such file or directory"))
        << absent.err;
}

// -p first, then ZELT_PORT, then the file of --config, then the user's settings. The ports that
// do not exist show in the refusal which one was taken.
TEST_F(ZeltRunOptions, PortComesFromOptionThenEnvironmentThenConfigThenSettings) {
    // The fixture's XDG_CONFIG_HOME is this "config" folder, so the file written next is the
    // user's settings.
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("config/zelt") + "'").c_str()), 0);
    dir.write("config/zelt/zelt.cfg", "port=/dev/zelt-settings-probe\n");
    const std::string config = dir.write("other.cfg", "port=/dev/zelt-config-probe\n");
    const std::string program = dir.write("p.frq", "dwell 0.1\n1000\n");
    const struct {
        const char* option;
        const char* environment;
        bool withConfig;
        const char* taken;
    } cases[] = {
        {"/dev/zelt-option-probe", "/dev/zelt-env-probe", true, "zelt-option-probe"},
        {nullptr, "/dev/zelt-env-probe", true, "zelt-env-probe"},
        {nullptr, nullptr, true, "zelt-config-probe"},
        {nullptr, "", true, "zelt-config-probe"},  // set but empty counts as not set
        {nullptr, nullptr, false, "zelt-settings-probe"},
    };
    for (const auto& c : cases) {
        // Lives for one round of the loop, so no case inherits the variable of the one before.
        ScopedEnv port("ZELT_PORT",
                       c.environment ? std::optional<std::string>(c.environment) : std::nullopt);
        std::vector<std::string> args;
        if (c.option) args = {"-p", c.option};
        if (c.withConfig) args.insert(args.end(), {"--config", config});
        args.push_back(program);
        const Outcome result = runProcess(runnerBinary, args);
        EXPECT_EQ(result.status, 3) << c.taken << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.taken)) << c.taken << ": " << result.err;
    }
    {
        // The configuration names a port that does not exist, so the run can only succeed by way
        // of the environment.
        ScopedEnv port("ZELT_PORT", generator.path());
        const Outcome played = runProcess(runnerBinary, {"--quiet", "--config", config, program});
        EXPECT_EQ(played.status, 0) << played.err;
        EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty());
    }
    // ZELT_PORT is unset again here. The settings file still names a port, yet a missing --config
    // file is an error and not a reason to fall back on it.
    const Outcome missing = runProcess(runnerBinary, {"--config", dir.file("absent.cfg"), program});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "zelt-run: --config " + dir.file("absent.cfg") + ": No such file or directory\n");
    // The same holds for a file that exists but names no port: the settings are not consulted.
    const Outcome noPortThere =
        runProcess(runnerBinary, {"--config", dir.write("empty.cfg", ""), program});
    EXPECT_EQ(noPortThere.status, 2);
    EXPECT_TRUE(contains(noPortThere.err, "no serial port in " + dir.file("empty.cfg")))
        << noPortThere.err;
}

// Every model, crystal and clock once, with the limits of the one model table.
TEST_F(ZeltRunOptions, ListModelsGivesTheLimitsOfTheModelTable) {
    const Outcome result = runProcess(runnerBinary, {"--list-models"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::regex form(
        R"((R2-[A-D])  model (\d)  crystal (\d)  clock (\d)  A up to (\d+) Hz  B up to (\d+) Hz)");
    int seen = 0;
    for (const std::string& line : linesOf(result.out)) {
        std::smatch part;
        ASSERT_TRUE(std::regex_match(line, part, form)) << line;
        const GeneratorModel model{std::stoi(part[2]), std::stoi(part[3]), std::stoi(part[4])};
        // Lines are ordered with clock changing fastest, then crystal, then model; model counts
        // from 1, the others from 0. Model 2, crystal 1, clock 2 gives (1 * 3 + 1) * 3 + 2 = 14,
        // the fifteenth line.
        EXPECT_EQ(seen, ((model.model - 1) * 3 + model.crystal) * 3 + model.clock) << line;
        EXPECT_EQ(part[1].str(), model.name()) << line;
        EXPECT_EQ(std::stod(part[5]), model.limitA()) << line;
        EXPECT_EQ(std::stod(part[6]), model.limitB()) << line;
        ++seen;
    }
    // The loop alone would accept a list that is cut short or empty.
    EXPECT_EQ(seen, 4 * 3 * 3) << result.out;
    for (const char* name : {"R2-A", "R2-B", "R2-C", "R2-D"})
        EXPECT_TRUE(contains(result.out, std::string(name) + "  model")) << name;
}

// A simulator's link in the current folder is listed; with --probe it answers as its model,
// while a link to a silent pseudo-terminal says that nothing answered.
TEST_F(ZeltRunOptions, ListPortsFindsTheSimulatorsLinkAndProbesIt) {
    sim::Options silentOptions;
    silentOptions.silent = true;
    sim::Generator silent(silentOptions);
    ASSERT_TRUE(silent.start()) << silent.error();
    ASSERT_EQ(generator.link(dir.file("gen")), sim::Generator::LinkResult::made);
    ASSERT_EQ(silent.link(dir.file("mute")), sim::Generator::LinkResult::made);

    const Outcome listed = runIn(dir.path, {"--list-ports"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(contains(listed.out, "links to pseudo-terminals:\n")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "  ./gen -> " + generator.path() + "\n")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "  ./mute -> " + silent.path() + "\n")) << listed.out;
    // Has to stand before the --probe run, which does talk to the generator.
    EXPECT_TRUE(generator.received().empty()) << "listed without a word to the generator";

    const Outcome probed = runIn(dir.path, {"--list-ports", "--probe"});
    EXPECT_EQ(probed.status, 0) << probed.err;
    EXPECT_TRUE(contains(
        probed.out, "  ./gen -> " + generator.path() + "  answers as R2-A (crystal 1, clock 0)\n"))
        << probed.out;
    EXPECT_TRUE(contains(probed.out, "  ./mute -> " + silent.path() + "  no answer\n"))
        << probed.out;
    silent.stop();
}

}  // namespace
