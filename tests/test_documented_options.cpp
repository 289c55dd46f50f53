// The options the help book and the manual pages give for zelt-run and zelt-sim are the ones
// the programs take: each documented option exists, each option is documented.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ChildProcess.h"

namespace {

using Options = std::set<std::string>;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Options matches(const std::string& text, const std::string& pattern) {
    Options found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

// "--name" and "-x" as --help lists them.
Options programOptions(const std::string& program) {
    const Outcome help = runProcess(ZELT_BINARY_DIR "/tools/" + program, {"--help"});
    EXPECT_EQ(help.status, 0) << program;
    Options options = matches(help.out, R"((--[a-z][a-z-]*))");
    for (const std::string& shortOption : matches(help.out, R"((?:^|\s)(-[a-zA-Z]),)"))
        options.insert(shortOption);
    return options;
}

// Options written in <tt> on a help page: "<tt>-x", "<tt>--name".
Options helpPageOptions(const std::string& page) {
    return matches(readText(ZELT_SOURCE_DIR "/help/" + page), R"(<tt>(--?[a-zA-Z][a-z-]*))");
}

// Options in a manual page's synopsis and options, where a dash is "\-": "\-\-name" and "\-x"
// alone. The sections after them may show other programs' options in examples.
Options manPageOptions(const std::string& program) {
    const std::string page = readText(ZELT_SOURCE_DIR "/docs/man/" + program + ".1.in");
    const std::size_t from = page.find(".SH SYNOPSIS");
    const std::size_t options = page.find(".SH OPTIONS");
    const std::size_t to = page.find(".SH ", options + 1);
    EXPECT_NE(options, std::string::npos) << program;
    const std::string text = page.substr(from, to - from);
    Options found;
    for (const std::string& name : matches(text, R"(\\-\\-([a-z][a-z\\-]*[a-z]))"))
        found.insert("--" + std::regex_replace(name, std::regex(R"(\\-)"), "-"));
    for (const std::string& letter : matches(text, R"([\s"(]\\-([a-zA-Z])(?![a-zA-Z\\]))"))
        found.insert("-" + letter);
    return found;
}

std::string listed(const Options& options) {
    std::string text;
    for (const std::string& option : options) text += option + " ";
    return text;
}

TEST(DocumentedOptions, HelpBookAndManualPagesGiveEachProgramsOwnOptions) {
    const struct {
        const char* program;
        const char* helpPage;
    } programs[] = {{"zelt-run", "run.html"}, {"zelt-sim", "sim.html"}};
    for (const auto& p : programs) {
        const Options own = programOptions(p.program);
        ASSERT_GT(own.size(), 5u) << p.program;
        EXPECT_EQ(helpPageOptions(p.helpPage), own)
            << p.helpPage << ": " << listed(helpPageOptions(p.helpPage)) << "\n"
            << p.program << ": " << listed(own);
        EXPECT_EQ(manPageOptions(p.program), own)
            << p.program << ".1: " << listed(manPageOptions(p.program)) << "\n"
            << p.program << ": " << listed(own);
    }
}

}  // namespace
