/*
 * Reads a program's argument list against a table of options and gives back the positional words,
 * the options given with their values, the Answer option met, or the line's first fault.
 * parseArguments walks the words left to right and looks each name up through findOption, which
 * also knows --help and -h. It stops at the first fault or Answer option and keeps what it read
 * before it. has and value search the collected options in order; value points into them, so the
 * pointer lasts only while that ParsedArguments is unchanged.
 */
#include "text/command_line.h"

#include <algorithm>

#include "text/unicode.h"

namespace {

constexpr std::string_view endOfOptions = "--";

constexpr CommandOption help{helpOption, CommandOption::Kind::Answer};

// -h gives the same help entry, so answer holds helpOption for either spelling.
const CommandOption* findOption(std::string_view name, std::span<const CommandOption> options) {
    if (name == helpOption || name == "-h") return &help;
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const CommandOption& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

// "-" names standard input; any other word that starts with a dash is meant
// as an option.
bool looksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// parsed is taken by value, so the options already read stay alongside the error.
ParsedArguments failed(ParsedArguments parsed, std::string error) {
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

bool ParsedArguments::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [name](const Given& given) { return given.name == name; });
}

const std::string* ParsedArguments::value(std::string_view name) const {
    for (const Given& given : options)
        if (given.name == name) return &given.value;
    return nullptr;
}

ParsedArguments parseArguments(const std::vector<std::string>& arguments,
                               std::span<const CommandOption> options, std::size_t mostPositional) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            // The count is checked before the push: with mostPositional 1, the second positional
            // word fails, and with 0, any positional word fails.
            if (parsed.positional.size() == mostPositional)
                return failed(std::move(parsed),
                              "unexpected argument " + quotedForMessage(argument));
            parsed.positional.push_back(argument);
            continue;
        }
        // This is reached only while options are still read, so a second "--" falls to the branch
        // above and becomes positional.
        if (argument == endOfOptions) {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // With no '=', equals is npos and the whole word is the name; "--site=x" gives "--site".
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const CommandOption* option = findOption(name, options);
        // A short option takes no "=": "-h=x" is no way of writing -h.
        if (!option || (equals != std::string::npos && !name.starts_with("--")))
            return failed(std::move(parsed), "unknown option " + quotedForMessage(argument));
        if (option->kind != CommandOption::Kind::Value) {
            if (equals != std::string::npos)
                return failed(std::move(parsed), std::string(option->name) + " takes no value");
            if (option->kind == CommandOption::Kind::Answer) {
                parsed.answer = option->name;
                return parsed;
            }
            parsed.options.push_back({option->name, {}});
            continue;
        }
        // Only Value options are checked for repeats; a flag given twice is stored twice.
        if (parsed.has(option->name))
            return failed(std::move(parsed),
                          std::string(option->name) + " is given more than once");
        if (equals != std::string::npos) {
            parsed.options.push_back({option->name, argument.substr(equals + 1)});
        } else if (i + 1 < arguments.size()) {
            // The next word is taken even if it starts with a dash, and ++i keeps the loop from
            // reading it again.
            parsed.options.push_back({option->name, arguments[++i]});
        } else {
            return failed(std::move(parsed),
                          std::string(option->name) + " needs " + std::string(option->value));
        }
    }
    return parsed;
}
