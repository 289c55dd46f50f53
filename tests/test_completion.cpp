// The bash completions of zelt-run and zelt-sim, run by bash itself as it runs them on Tab.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

// Each completion file bears the name of its program, so complete() finds it by appending the
// first word.
const std::string completionDir = ZELT_SOURCE_DIR "/tools/completion/";
const std::string toolsDir = ZELT_BINARY_DIR "/tools/";

using Words = std::set<std::string>;

// What bash offers for the command line `words`, the last word being the one completed: the
// command's completion file is sourced, the function it registered with `complete` is called.
Words complete(const std::vector<std::string>& words) {
    // The script leaves with 9 if the completion file cannot be sourced and with 8 if it registers
    // no function, so the status tells the two apart. The function gets the command, the word
    // being completed and the word before it, as bash passes them: for "zelt-run --pl" these are
    // "zelt-run", "--pl" and "zelt-run".
    const std::string script =
        "source \"$1\" || exit 9; shift\n"
        "function=$(complete -p \"$1\" | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')\n"
        "[ -n \"$function\" ] || exit 8\n"
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\"\n"
        "\"$function\" \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // After -c and the script, "bash" becomes $0 and the completion file $1; the script shifts
    // that away, which leaves the command line's words. The two options keep startup files from
    // adding completions of their own.
    std::vector<std::string> args = {"--norc", "--noprofile", "-c",
                                     script,   "bash",        completionDir + words.at(0)};
    args.insert(args.end(), words.begin(), words.end());
    const Outcome result = runProcess("/bin/bash", args);
    EXPECT_EQ(result.status, 0) << result.err;
    Words offered;
    // With nothing to offer, printf still prints one empty line, which must not count as an offer.
    // The set drops order and duplicates.
    for (const std::string& line : linesOf(result.out))
        if (!line.empty()) offered.insert(line);
    return offered;
}

// The long options a program's --help names.
Words optionsInHelp(const std::string& program) {
    const Outcome help = runProcess(toolsDir + program, {"--help"});
    EXPECT_EQ(help.status, 0);
    Words options;
    // Matches "--reply-delay" as a whole, but neither a bare "--" nor a short option such as "-p".
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
        options.insert(it->str());
    return options;
}

// The quotes make blanks inside or around an offered word visible in a failure message.
std::string describe(const Words& words) {
    std::string text;
    for (const std::string& word : words) text += "'" + word + "' ";
    return text;
}

// Gives each test a fresh folder with names that should and should not be offered: an upper-case
// extension, a text file, a plot, a subfolder, and a link to /dev/null as a device path that needs
// no hardware.
class Completion : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"a.frq", "B.FRQ", "notes.txt", "steps.svg"}) dir.write(name, "");
        ::mkdir(dir.file("sub").c_str(), 0755);
        ASSERT_EQ(::symlink("/dev/null", dir.file("generator").c_str()), 0);
    }
    TempDir dir;
};

TEST_F(Completion, EveryOptionOfEachProgramAndNoOther) {
    for (const char* program : {"zelt-run", "zelt-sim"}) {
        Words offered = complete({program, "--"});
        const Words inHelp = optionsInHelp(program);
        // Two empty sets would compare equal, so an unreadable help text has to fail here.
        ASSERT_FALSE(inHelp.empty()) << program;
        EXPECT_EQ(offered, inHelp) << program << " offers " << describe(offered);
    }
    EXPECT_EQ(complete({"zelt-run", "--pl"}), Words({"--plot"}));
    EXPECT_EQ(complete({"zelt-sim", "--re"}), Words({"--reply", "--reply-delay", "--reply-gap"}));
    EXPECT_EQ(complete({"zelt-run", "-"}).count("-"), 1u) << "- reads the standard input";
}

TEST_F(Completion, ValuesOfTheOptionsThatTakeAFew) {
    struct Case {
        std::vector<std::string> words;
        Words expected;
    };
    // Bash splits the command line at "=", so "--crystal=" followed by Tab arrives as three words,
    // the last one empty. An empty expected set means that nothing may be offered, not even file
    // names.
    const Case cases[] = {
        {{"zelt-run", "--model", ""}, {"1", "2", "3", "4"}},
        {{"zelt-run", "--crystal", "=", ""}, {"0", "1", "2"}},
        {{"zelt-run", "--clock", "2"}, {"2"}},
        {{"zelt-run", "--check", "--format", ""}, {"text", "json", "gnu"}},
        {{"zelt-run", "--format", "=", "j"}, {"json"}},
        {{"zelt-sim", "-m", ""}, {"1", "2", "3", "4"}},
        {{"zelt-sim", "--clock", "=", ""}, {"0", "1", "2"}},
        {{"zelt-sim", "--reply-delay", ""}, {}},
        {{"zelt-sim", "--hangup-after", ""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(complete(c.words), c.expected)
            << c.words[1] << " offers " << describe(complete(c.words));
}

TEST_F(Completion, ProgramsAreFrqFilesAndFolders) {
    // Folders are offered along with programs so that the user can go down into them; notes.txt,
    // steps.svg and the device link must stay out.
    const Words expected = {dir.file("a.frq"), dir.file("B.FRQ"), dir.file("sub")};
    EXPECT_EQ(complete({"zelt-run", dir.path + "/"}), expected);
    EXPECT_EQ(complete({"zelt-run", "--check", dir.path + "/"}), expected);
    EXPECT_EQ(complete({"zelt-run", "--plot", dir.path + "/"}),
              Words({dir.file("steps.svg"), dir.file("sub")}));
}

TEST_F(Completion, PortsAreTheWindowsNamesTheDevicesAndAnyPathBegun) {
    // The offer depends on the machine: COM1 to COM9 must be there, other words must be device
    // paths, and /dev/ttyS0 is demanded only where it exists.
    const Words offered = complete({"zelt-run", "--port", ""});
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(offered.count("COM" + std::to_string(n)), 1u) << describe(offered);
    for (const std::string& word : offered)
        EXPECT_TRUE(word.rfind("COM", 0) == 0 || word.rfind("/dev/", 0) == 0)
            << "with nothing typed, only ports: " << word;
    if (::access("/dev/ttyS0", F_OK) == 0) {
        EXPECT_EQ(offered.count("/dev/ttyS0"), 1u);
    }

    // Once a path is begun, names outside /dev are completed too, also after a separate "=" and
    // for the --link option of zelt-sim.
    EXPECT_EQ(complete({"zelt-run", "-p", dir.file("gen")}), Words({dir.file("generator")}));
    EXPECT_EQ(complete({"zelt-run", "--port", "=", dir.file("gen")}),
              Words({dir.file("generator")}));
    EXPECT_EQ(complete({"zelt-sim", "--link", dir.file("gen")}), Words({dir.file("generator")}));
}

}  // namespace
