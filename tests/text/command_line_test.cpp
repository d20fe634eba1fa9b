// The programs' one command-line reader, on a table like theirs.
#include "text/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "text/unicode.h"

namespace {

using Kind = CommandOption::Kind;

// Three kinds of entry: "--value" takes a value, and its third field is the word used in the
// "needs a THING" fault; "--flag" takes none and may be given twice; "--answer", like the built-in
// "--help", stops the reading and is reported in `answer`.
constexpr CommandOption table[] = {
    {"--value", Kind::Value, "a THING"},
    {"--flag"},
    {"--answer", Kind::Answer},
};

using GivenList = std::vector<std::pair<std::string, std::string>>;

// Copies each read option into a name and value pair of std::string, in the order read, so a
// case's expected list compares by content with EXPECT_EQ.
GivenList givenOf(const ParsedArguments& parsed) {
    GivenList given;
    for (const ParsedArguments::Given& g : parsed.options)
        given.emplace_back(std::string(g.name), g.value);
    return given;
}

// One command line and all four outcomes expected of it; `answer` and `error` are empty where none
// is expected.
struct Case {
    std::vector<std::string> arguments;
    // The most positional arguments the line may hold; one more gives "unexpected argument".
    std::size_t mostPositional;
    GivenList given;  // read before the fault or answer
    std::vector<std::string> positional;
    std::string answer;
    std::string error;
};

TEST(ParseArguments, ReadsTheLineByTheTable) {
    // A limit that no case reaches, for lines whose positional count is not under test.
    const std::size_t any = SIZE_MAX;
    const Case cases[] = {
        {{}, 0, {}, {}, "", ""},
        {{"--value", "x"}, 0, {{"--value", "x"}}, {}, "", ""},
        {{"--value=x=y"}, 0, {{"--value", "x=y"}}, {}, "", ""},
        {{"--value="}, 0, {{"--value", ""}}, {}, "", ""},
        // What follows an option with a value is its value, dash or not.
        {{"--value", "--help"}, 0, {{"--value", "--help"}}, {}, "", ""},
        {{"--flag", "a", "--flag", "b"}, any, {{"--flag", ""}, {"--flag", ""}}, {"a", "b"}, "", ""},
        {{"-", "", "x"}, any, {}, {"-", "", "x"}, "", ""},
        // "--" ends the options, a second one included.
        {{"--value", "v", "--", "--value", "-x", "--"},
         any,
         {{"--value", "v"}},
         {"--value", "-x", "--"},
         "",
         ""},
        // An answer stops the reading: what follows is not even looked at.
        {{"--help", "--bogus"}, 0, {}, {}, "--help", ""},
        {{"-h", "stray"}, 0, {}, {}, "--help", ""},
        {{"--flag", "--answer", "--value"}, 0, {{"--flag", ""}}, {}, "--answer", ""},
        {{"--", "--help"}, 1, {}, {"--help"}, "", ""},
        // The first fault ends it, with what came before.
        {{"--bogus", "--help"}, 0, {}, {}, "", "unknown option --bogus"},
        {{"--flag", "-x"}, 0, {{"--flag", ""}}, {}, "", "unknown option -x"},
        {{"--Flag"}, 0, {}, {}, "", "unknown option --Flag"},
        {{"--flags=1"}, 0, {}, {}, "", "unknown option --flags=1"},
        {{"-h=1"}, 0, {}, {}, "", "unknown option -h=1"},
        {{"--=x"}, 0, {}, {}, "", "unknown option --=x"},
        {{"--flag=1"}, 0, {}, {}, "", "--flag takes no value"},
        {{"--help="}, 0, {}, {}, "", "--help takes no value"},
        {{"--answer=x"}, 0, {}, {}, "", "--answer takes no value"},
        {{"--flag", "--value"}, 0, {{"--flag", ""}}, {}, "", "--value needs a THING"},
        {{"--value", "a", "--value=b", "--help"},
         0,
         {{"--value", "a"}},
         {},
         "",
         "--value is given more than once"},
        {{"x"}, 0, {}, {}, "", "unexpected argument x"},
        {{"a", "--flag", "b", "--help"}, 1, {{"--flag", ""}}, {"a"}, "", "unexpected argument b"},
        {{"--", "a", "b"}, 1, {}, {"a"}, "", "unexpected argument b"},
    };
    // Every outcome is checked on each case, so a faulty or answered line also proves what was
    // kept before it stopped.
    for (const Case& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        const ParsedArguments parsed = parseArguments(c.arguments, table, c.mostPositional);
        EXPECT_EQ(givenOf(parsed), c.given) << line;
        EXPECT_EQ(parsed.positional, c.positional) << line;
        EXPECT_EQ(parsed.answer, c.answer) << line;
        EXPECT_EQ(parsed.error, c.error) << line;
    }
}

// An empty table still knows "--help" and "-h"; with a limit of 1, "8080" is a positional argument
// and "-h" after it is still the answer. "--version" is not built in.
TEST(ParseArguments, HelpIsKnownWithoutATable) {
    const std::vector<std::string> lines[] = {{"--help"}, {"8080", "-h"}};
    for (const std::vector<std::string>& arguments : lines) {
        const ParsedArguments parsed = parseArguments(arguments, {}, 1);
        EXPECT_EQ(parsed.answer, helpOption) << testing::PrintToString(arguments);
        EXPECT_EQ(parsed.error, "") << testing::PrintToString(arguments);
    }
    EXPECT_EQ(parseArguments({"--version"}, {}, 1).error, "unknown option --version");
}

// The argument is 100002 bytes with its dashes, read as an unknown option, and 100000 bytes
// without them, read as an unexpected argument since the limit is 0. Either way the fault quotes
// quotedForMessage's form: 200 characters, then "... (100002 bytes in all)" or "... (100000 bytes
// in all)", so with its prefix it stays under 300 bytes.
TEST(ParseArguments, QuotesAHugeArgumentShort) {
    const std::string huge = "--" + std::string(100000, 'x');
    for (const std::string& argument : {huge, huge.substr(2)}) {
        const ParsedArguments parsed = parseArguments({argument}, table, 0);
        EXPECT_NE(parsed.error.find(quotedForMessage(argument)), std::string::npos);
        EXPECT_NE(parsed.error.find("... (100"), std::string::npos) << parsed.error.substr(0, 300);
        EXPECT_LT(parsed.error.size(), 300u);
    }
}

// value() gives a pointer to a given option's value and nullptr for one not given; a flag has a
// pointer to an empty value, which tells "given" from "not given".
TEST(ParsedArguments, TellsWhatWasGiven) {
    const ParsedArguments parsed = parseArguments({"--flag", "--value", "v"}, table, 0);
    ASSERT_NE(parsed.value("--value"), nullptr);
    EXPECT_EQ(*parsed.value("--value"), "v");
    EXPECT_EQ(parsed.value("--flag") ? *parsed.value("--flag") : "none", "");
    EXPECT_EQ(parsed.value("--answer"), nullptr);
    EXPECT_TRUE(parsed.has("--flag"));
    EXPECT_TRUE(parsed.has("--value"));
    EXPECT_FALSE(parsed.has("--answer"));
    EXPECT_FALSE(parseArguments({"--value", "v"}, table, 0).has("--flag"));
}

}  // namespace
