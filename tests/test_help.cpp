#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path helpDir = fs::path(ZELT_SOURCE_DIR) / "help";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The .hhp project: "key=value" lines under [OPTIONS], one file name a line under [FILES].
struct Project {
    std::map<std::string, std::string> options;
    std::vector<std::string> files;
};

Project readProject() {
    Project project;
    std::istringstream lines(readText(helpDir / "zelt.hhp"));
    std::string line, section;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            section = line;
        } else if (section == "[OPTIONS]") {
            std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                project.options[line.substr(0, equals)] = line.substr(equals + 1);
        } else if (section == "[FILES]") {
            project.files.push_back(line);
        }
    }
    return project;
}

std::vector<std::string> allMatches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[1]);
    return found;
}

std::vector<std::string> sitemapTargets(const std::string& sitemapFile) {
    static const std::regex local(R"(<param\s+name="Local"\s+value="([^"]*)\")", std::regex::icase);
    return allMatches(readText(helpDir / sitemapFile), local);
}

std::set<std::string> anchorsOf(const std::string& page) {
    static const std::regex anchor(R"(<a\s+name="([^"]*)\")", std::regex::icase);
    std::vector<std::string> names = allMatches(readText(helpDir / page), anchor);
    return std::set<std::string>(names.begin(), names.end());
}

class HelpBook : public ::testing::Test {
  protected:
    bool isBookPage(const std::string& page) const {
        return std::find(project.files.begin(), project.files.end(), page) != project.files.end();
    }

    // "page.html#anchor" or "#anchor" (within `from`) must name a book page and an anchor in it.
    void expectTargetExists(const std::string& target, const std::string& from) {
        std::size_t hash = target.find('#');
        std::string page = target.substr(0, hash);
        if (page.empty()) page = from;
        ASSERT_TRUE(isBookPage(page)) << target << " (from " << from << ") is not a book page";
        ASSERT_TRUE(fs::exists(helpDir / page)) << target << " (from " << from << ")";
        if (hash != std::string::npos) {
            EXPECT_EQ(anchorsOf(page).count(target.substr(hash + 1)), 1u)
                << "no anchor for " << target << " (from " << from << ")";
        }
    }

    std::vector<std::string> referencePages() const {
        std::vector<std::string> pages;
        for (const std::string& page : project.files)
            if (page.rfind("lang-", 0) == 0) pages.push_back(page);
        return pages;
    }

    Project project = readProject();
};

}  // namespace

TEST_F(HelpBook, ProjectNamesItsContentsIndexTitleAndStartPage) {
    EXPECT_EQ(project.options["Contents file"], "zelt.hhc");
    EXPECT_EQ(project.options["Index file"], "zelt.hhk");
    EXPECT_EQ(project.options["Title"], "Zelt Help");
    EXPECT_EQ(project.options["Default topic"], "index.html");
    EXPECT_TRUE(fs::exists(helpDir / "zelt.hhc"));
    EXPECT_TRUE(fs::exists(helpDir / "zelt.hhk"));
    EXPECT_TRUE(isBookPage("index.html"));
}

TEST_F(HelpBook, EveryListedFileExists) {
    ASSERT_FALSE(project.files.empty());
    for (const std::string& page : project.files)
        EXPECT_TRUE(fs::is_regular_file(helpDir / page)) << page;
}

TEST_F(HelpBook, ContentsAndIndexPointAtExistingPagesAndAnchors) {
    for (const char* sitemap : {"zelt.hhc", "zelt.hhk"}) {
        std::vector<std::string> targets = sitemapTargets(sitemap);
        EXPECT_FALSE(targets.empty()) << sitemap;
        for (const std::string& target : targets) expectTargetExists(target, sitemap);
    }
}

TEST_F(HelpBook, EveryPageIsInTheContents) {
    std::set<std::string> listed;
    for (const std::string& target : sitemapTargets("zelt.hhc"))
        listed.insert(target.substr(0, target.find('#')));
    for (const std::string& page : project.files) EXPECT_EQ(listed.count(page), 1u) << page;
}

TEST_F(HelpBook, LinksBetweenPagesResolve) {
    static const std::regex href(R"(<a\s+href="([^"]*)\")", std::regex::icase);
    for (const std::string& page : project.files) {
        for (const std::string& target : allMatches(readText(helpDir / page), href)) {
            EXPECT_EQ(target.find(':'), std::string::npos) << page << " links outside: " << target;
            expectTargetExists(target, page);
        }
    }
}

// The help viewer renders simple HTML only, and the pages declare no character set.
TEST_F(HelpBook, PagesStayWithinSimpleAsciiHtml) {
    static const std::regex unsupported(R"(<script|<style|\sstyle=|\sclass=|javascript:)",
                                        std::regex::icase);
    static const std::regex title(R"(<title>[^<]+</title>)", std::regex::icase);
    for (const std::string& page : project.files) {
        std::string text = readText(helpDir / page);
        EXPECT_FALSE(std::regex_search(text, unsupported)) << page;
        EXPECT_TRUE(std::regex_search(text, title)) << page;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << page;
    }
}

TEST_F(HelpBook, EveryStatementHasAReferenceSectionAndAnIndexEntry) {
    const char* keywords[] = {"pulse",  "backfreq", "vbackfreq", "vgate",    "vpulse",  "duty",
                              "__duty", "vduty",    "offset",    "__offset", "fuzz",    "converge",
                              "sweep",  "repeat",   "end",       "label",    "goto",    "dwell",
                              "cdwell", "pause",    "print",     "exit",     "program", "wave"};
    std::vector<std::string> indexTargets = sitemapTargets("zelt.hhk");
    for (const std::string keyword : keywords) {
        std::vector<std::string> pages;
        for (const std::string& page : referencePages()) {
            if (anchorsOf(page).count(keyword) != 0) pages.push_back(page);
        }
        ASSERT_EQ(pages.size(), 1u) << keyword << " needs exactly one reference section";
        EXPECT_NE(readText(helpDir / pages[0]).find("<tt>" + keyword), std::string::npos)
            << keyword << " is not shown in use in " << pages[0];
        EXPECT_EQ(std::count(indexTargets.begin(), indexTargets.end(), pages[0] + "#" + keyword), 1)
            << keyword << " has no index entry";
    }
}

TEST_F(HelpBook, EveryFaultTextIsListedAndExplainedWithItsStatement) {
    const char* faults[] = {"Frequency out of range",
                            "dwell:syntax error",
                            "dwell:value out of range",
                            "cdwell:syntax error",
                            "cdwell:value out of range",
                            "pause:syntax error",
                            "print:syntax error",
                            "program:syntax error",
                            "program:invalid channel",
                            "wave:syntax error",
                            "wave:invalid channel",
                            "duty:syntax error",
                            "duty:value out of range",
                            "__duty:syntax error",
                            "vduty:syntax error",
                            "vduty:x1=x2",
                            "pulse:syntax error",
                            "pulse:value out of range",
                            "pulse:frequency too high",
                            "backfreq:syntax error",
                            "backfreq:duty out of range",
                            "backfreq:invalid channel",
                            "backfreq:channel is program",
                            "vbackfreq:syntax error",
                            "vbackfreq:value out of range",
                            "vbackfreq:invalid channel",
                            "vbackfreq:channel is program",
                            "vbackfreq:frequency too high",
                            "vpulse:syntax error",
                            "vpulse:value out of range",
                            "offset:syntax error",
                            "__offset:syntax error",
                            "fuzz:syntax error",
                            "fuzz:value out of range",
                            "converge:syntax error",
                            "converge:value out of range",
                            "sweep:syntax error",
                            "sweep:value out of range",
                            "repeat:syntax error",
                            "repeat:invalid number",
                            "repeat:too many levels",
                            "end:syntax error",
                            "end:missing repeat",
                            "label:syntax error",
                            "goto:syntax error",
                            "goto:endless loop without a wait",
                            "label does not exist"};
    const std::string faultList = readText(helpDir / "faults.html");
    std::string reference;
    for (const std::string& page : referencePages()) reference += readText(helpDir / page);
    for (const std::string fault : faults) {
        EXPECT_NE(faultList.find("<tt>" + fault + "</tt>"), std::string::npos) << fault;
        EXPECT_NE(reference.find('"' + fault + '"'), std::string::npos) << fault;
    }
}
