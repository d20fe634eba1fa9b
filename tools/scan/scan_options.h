// Command line of vantrel-scan.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct ScanOptions {
    std::optional<std::string> patternFile;  // --pattern FILE: run that pattern instead
    bool caseSensitive = false;
    bool multiLine = true;
    bool globalSearch = true;
    // --time-budget MS: how long one input's run may take instead of the
    // collect command's budget.
    std::optional<std::chrono::milliseconds> timeBudget;
    std::vector<std::string> inputs;  // files, http(s) addresses, or "-" for standard input
    bool help = false;                // --help or -h: print the usage and stop
};

// Reads the arguments after the program name; on a usage error returns
// nothing and fills `error`.
std::optional<ScanOptions> parseScanOptions(const std::vector<std::string>& arguments,
                                            std::string& error);

extern const char* const scanUsage;
