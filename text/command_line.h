// The one reader of the programs' command lines (vantrel, vantrel-scan,
// demo-site), so that they name their options, answer --help and word a bad
// line alike. Each program lists its options in a table and interprets the
// values it is given; what a value means stays with the program.
//
// The shape: --name for a flag; --name VALUE or --name=VALUE for an option
// with a value, which may be given once (the value may start with a dash);
// --help or -h anywhere answers at once, as does any option of the kind
// Answer; "--" ends the options, so that what follows is positional even
// when it starts with a dash; "-" alone is positional (standard input).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The exit code of a usage error: a bad command line, or for vantrel a bad
// settings file.
inline constexpr int usageErrorExitCode = 2;

struct CommandOption {
    enum class Kind {
        Flag,    // --name, its presence is all it says
        Value,   // --name VALUE or --name=VALUE
        Answer,  // --name alone, answered at once (--version): the rest is not read
    };
    std::string_view name;  // with its dashes, "--site"
    Kind kind = Kind::Flag;
    // For Kind::Value: what the value is, as "--site needs a URL" says it.
    std::string_view value = {};
};

// Known to every program, with -h as its short form: a Kind::Answer.
inline constexpr std::string_view helpOption = "--help";

struct ParsedArguments {
    struct Given {
        std::string_view name;  // the table's name of the option
        std::string value;      // empty for a flag
    };
    // What was read before the first fault or answer, in order: so a
    // program that finds a value bad has found the line's first fault.
    std::vector<Given> options;
    std::vector<std::string> positional;
    std::string_view answer;  // the Kind::Answer option met, helpOption for -h; empty for none
    std::string error;        // the line's first fault; empty when it has none

    bool has(std::string_view name) const;
    // The value given to option `name`; nullptr when it was not given.
    const std::string* value(std::string_view name) const;
};

// Reads `arguments` (those after the program's name) by the table `options`;
// `mostPositional` positional arguments are allowed, one more is a fault.
ParsedArguments parseArguments(const std::vector<std::string>& arguments,
                               std::span<const CommandOption> options, std::size_t mostPositional);
