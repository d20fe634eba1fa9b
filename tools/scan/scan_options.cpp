#include "tools/scan/scan_options.h"

#include <charconv>
#include <string_view>

#include "text/unicode.h"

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

// A day at most keeps the run's deadline far from the clock's range.
constexpr long long maxBudgetMs = 24LL * 60 * 60 * 1000;

// A whole number of milliseconds, from 1 to maxBudgetMs.
std::optional<std::chrono::milliseconds> parseMilliseconds(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > maxBudgetMs) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

}  // namespace

std::optional<ScanOptions> parseScanOptions(int argc, char** argv, std::string& error) {
    ScanOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--pattern") {
            if (i + 1 >= argc) {
                error = "--pattern needs a file";
                return std::nullopt;
            }
            options.patternFile = argv[++i];
        } else if (arg == "--time-budget") {
            options.timeBudget = i + 1 < argc ? parseMilliseconds(argv[++i])
                                              : std::optional<std::chrono::milliseconds>();
            if (!options.timeBudget) {
                error = "--time-budget needs a number of milliseconds, at most a day's";
                return std::nullopt;
            }
        } else if (arg == "--case-sensitive") {
            options.caseSensitive = true;
        } else if (arg == "--single-line") {
            options.multiLine = false;
        } else if (arg == "--first-only") {
            options.globalSearch = false;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = "unknown option " + quotedForMessage(arg);
            return std::nullopt;
        } else {
            options.inputs.emplace_back(arg);
        }
    }
    if (options.inputs.empty()) options.inputs.emplace_back("-");
    if (options.patternFile && options.inputs.size() > 1) {
        error = "--pattern takes one subject";
        return std::nullopt;
    }
    return options;
}
