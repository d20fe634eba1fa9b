// The program's own options, as read from what the toolkit leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_options.h"
#include "build_config.h"

namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string site;      // scheme://authority read, or empty for none
    std::string errorHas;  // a part of the error, for Action::Fail
};

std::string siteOf(const CommandLine& commandLine) {
    return commandLine.site ? commandLine.site->scheme + "://" + commandLine.site->authority : "";
}

TEST(ParseCommandLine, ReadsOptionsInOrder) {
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--site", "https://Example.org:8443/"}, Action::Run, "https://Example.org:8443", ""},
        {{"--site=HTTP://h"}, Action::Run, "http://h", ""},
        {{"--site", "http://[::1]:80"}, Action::Run, "http://[::1]:80", ""},
        {{"--help", "--bogus"}, Action::Help, "", ""},
        {{"--site", "http://h", "--version"}, Action::Version, "", ""},
        {{"--site"}, Action::Fail, "", "--site needs a URL"},
        {{"--site="}, Action::Fail, "", "--site: it does not start with http:// or https://"},
        {{"--site", "http://h/s/"}, Action::Fail, "", "--site: a path is not allowed"},
        {{"--site", "--help"}, Action::Fail, "", "--site: it does not start"},
        {{"--site", "http://a", "--site=http://b"}, Action::Fail, "", "more than once"},
        {{"--bogus"}, Action::Fail, "", "unknown option --bogus"},
        {{"--bogus", "--help"}, Action::Fail, "", "unknown option --bogus"},
        {{"-x"}, Action::Fail, "", "unknown option -x"},
        {{"--Site", "http://h"}, Action::Fail, "", "unknown option --Site"},
        {{"--sites=http://h"}, Action::Fail, "", "unknown option --sites=http://h"},
        {{"stray"}, Action::Fail, "", "unexpected argument stray"},
        {{"--site", "http://h", "http://h"}, Action::Fail, "", "unexpected argument http://h"},
        // "--" ends the options; the window takes no other argument.
        {{"--site=http://h", "--"}, Action::Run, "http://h", ""},
        {{"--", "--help"}, Action::Fail, "", "unexpected argument --help"},
        {{"--version=1"}, Action::Fail, "", "--version takes no value"},
        // A bad site is the first fault, though --help follows.
        {{"--site", "http://h/s/", "--help"}, Action::Fail, "", "--site: a path is not allowed"},
        {{"--site=ftp://h", "--bogus"}, Action::Fail, "", "--site: it does not start"},
    };
    for (const auto& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        const CommandLine commandLine = parseCommandLine(c.arguments);
        EXPECT_EQ(commandLine.action, c.action) << line;
        EXPECT_EQ(siteOf(commandLine), c.site) << line;
        if (c.errorHas.empty()) {
            EXPECT_EQ(commandLine.error, "") << line;
        } else {
            EXPECT_NE(commandLine.error.find(c.errorHas), std::string::npos)
                << line << ": " << commandLine.error;
        }
    }
}

TEST(UsageText, NamesTheOptionsTheSettingsFileTheSiteKeyAndTheBuildSite) {
    const std::string usage = usageText("/some/where/vantrel.conf");
    for (const std::string part : {"usage: vantrel", "--site URL", "--help", "--version",
                                   "/some/where/vantrel.conf", "Ctrl+,"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_NE(usage.find(std::string("http://") + buildConfig::searchHost), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
}

TEST(VersionText, IsTheProjectVersion) {
    EXPECT_EQ(versionText(), std::string("vantrel ") + VANTREL_PROJECT_VERSION + "\n");
}

}  // namespace
