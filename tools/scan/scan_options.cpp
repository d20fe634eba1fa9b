/*
 * Turns vantrel-scan's arguments into ScanOptions. The shared parser splits them by optionTable
 * into values, flags and positional inputs. parseScanOptions then checks them in a fixed order:
 * the time budget first, then the parser's own fault, then help. After that it fills in the modes
 * and inputs. An empty input list becomes standard input, and the pattern mode allows one subject
 * only.
 */
#include "tools/scan/scan_options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "text/command_line.h"

// main writes this text to stdout for --help, and to stderr after the fault when a command line is
// refused.
const char* const scanUsage =
    "usage: vantrel-scan [--time-budget MS] [FILE|URL...]\n"
    "       vantrel-scan --pattern PATTERN_FILE [--case-sensitive] [--single-line]\n"
    "                    [--first-only] [--time-budget MS] [FILE]\n"
    "Reads result pages (UTF-8) from files, http(s) addresses or standard input and\n"
    "prints one line per row: number, update time, size, file name, link, numbering\n"
    "on across pages. With --pattern it runs that\n"
    "pattern and prints per match its byte offset, its text and each group's text.\n"
    "--time-budget sets how long the matching of one input may take; when it cuts a\n"
    "run, what was found is printed, stderr says so and the exit status is 2.\n"
    "Row fields are written in the linear TSV form: backslash, tab, line feed and\n"
    "carriage return as \\\\ \\t \\n \\r, other C0 controls and DEL as \\xHH, C1\n"
    "controls and bidirectional controls as \\uHHHH (lower-case hexadecimal).\n"
    "An input that cannot be read (with the system's reason) or fetched, one over\n"
    "64 MiB, or an error page without rows, is named on stderr; the other inputs are\n"
    "still scanned, and the exit status is 2. A page ends at its first NUL byte, as\n"
    "in the window: stderr gives its offset and the exit status is 2.\n"
    "A rejected pattern is told with the engine's reason and the byte of the pattern\n"
    "file where it found the error; a run the engine could not finish (memory, an\n"
    "engine error) is told, never taken for one without matches; exit status 2.\n"
    "A write error is told on stderr with exit status 2; a closed pipe ends the\n"
    "program by SIGPIPE without a word.\n";

namespace {

constexpr std::string_view patternOption = "--pattern";
constexpr std::string_view timeBudgetOption = "--time-budget";
// Said of a missing budget and of a bad one alike.
constexpr std::string_view timeBudgetValue = "a number of milliseconds, at most a day's";
constexpr std::string_view caseSensitiveOption = "--case-sensitive";
constexpr std::string_view singleLineOption = "--single-line";
constexpr std::string_view firstOnlyOption = "--first-only";

// --pattern and --time-budget carry a value, which is read back with parsed.value; the other three
// options are only tested with parsed.has.
constexpr CommandOption optionTable[] = {
    {patternOption, CommandOption::Kind::Value, "a file"},
    {timeBudgetOption, CommandOption::Kind::Value, timeBudgetValue},
    {caseSensitiveOption},
    {singleLineOption},
    {firstOnlyOption},
};

// A day at most keeps the run's deadline far from the clock's range.
constexpr long long maxBudgetMs = 24LL * 60 * 60 * 1000;

// A whole number of milliseconds, from 1 to maxBudgetMs.
std::optional<std::chrono::milliseconds> parseMilliseconds(std::string_view text) {
    long long value = 0;
    // The end check refuses trailing text such as "10ms", and a number past long long's range sets
    // an error; so "0" and "86400001" are refused while "86400000" (one day) is taken.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > maxBudgetMs) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

}  // namespace

std::optional<ScanOptions> parseScanOptions(const std::vector<std::string>& arguments,
                                            std::string& error) {
    const ParsedArguments parsed = parseArguments(arguments, optionTable, SIZE_MAX);
    ScanOptions options;
    // Read before the line's fault or answer, if any: a bad budget is the
    // first fault.
    if (const std::string* budget = parsed.value(timeBudgetOption)) {
        options.timeBudget = parseMilliseconds(*budget);
        if (!options.timeBudget) {
            error = std::string(timeBudgetOption) + " needs " + std::string(timeBudgetValue);
            return std::nullopt;
        }
    }
    // A parser fault is returned before help is looked at, so a line that holds both is refused
    // rather than answered.
    if (!parsed.error.empty()) {
        error = parsed.error;
        return std::nullopt;
    }
    // Help returns with no inputs or modes filled in; main then only writes the usage.
    if (parsed.answer == helpOption) {
        options.help = true;
        return options;
    }
    if (const std::string* patternFile = parsed.value(patternOption))
        options.patternFile = *patternFile;
    options.caseSensitive = parsed.has(caseSensitiveOption);
    // Multi-line and global matching are on by default; --single-line and --first-only each turn
    // one of them off.
    options.multiLine = !parsed.has(singleLineOption);
    options.globalSearch = !parsed.has(firstOnlyOption);
    options.inputs = parsed.positional;
    // With no inputs, the run reads standard input, which readInput takes "-" to mean.
    if (options.inputs.empty()) options.inputs.emplace_back("-");
    // runPattern reads only inputs.front(); checked after the default, so --pattern with no input
    // still scans standard input.
    if (options.patternFile && options.inputs.size() > 1) {
        error = "--pattern takes one subject";
        return std::nullopt;
    }
    return options;
}
