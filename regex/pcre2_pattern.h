// A translated pattern compiled by PCRE2's 16-bit library, and the one match
// loop over it. The loop is bounded: PCRE2's backtracking count, the
// interpreter's depth and memory and the JIT's stack bound each start
// position, and a time budget bounds the whole run, so that no pattern can
// make a run go on without end.
#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
#endif
#include <pcre2.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "regex/regex_failure.h"

struct Pcre2CodeDeleter {
    void operator()(pcre2_code_16* p) const noexcept { pcre2_code_free_16(p); }
};
using Pcre2Code = std::unique_ptr<pcre2_code_16, Pcre2CodeDeleter>;

struct PatternOptions {
    bool caseSensitive = false;
    bool multiLine = true;
};

// Compiled once and never changed, so copies of a RegexObject can share it.
struct CompiledPattern {
    Pcre2Code code;
    // The same pattern calling out at the start of every attempt, which tells
    // where an attempt that reached a limit began. Empty when `code` does so
    // itself (patterns tried at every position).
    Pcre2Code probe;
    uint32_t groupCount = 0;
    bool jit = false;  // JIT code is available for this pattern
};

struct PatternCompilation {
    std::shared_ptr<const CompiledPattern> pattern;  // empty when compiling failed
    // Why it failed: a rejection, by the translation or by PCRE2, with its
    // offset as a UTF-16 offset in the pattern given (RegexObject turns it into
    // bytes), or memory that could not be had.
    RegexFailure failure;
};

// All of PCRE2's memory for compiling and running comes from the allocator of
// regex/allocation_failure.h. A JIT compile that fails, for want of memory or
// executable pages, leaves the interpreter to run the pattern.
PatternCompilation compilePattern(std::u16string_view pattern, PatternOptions options);

struct FoundMatches {
    // Per match, groupCount + 1 pairs of UTF-16 offsets (start, end): the
    // whole match, then each group, PCRE2_UNSET for a group that took no part.
    std::vector<size_t> offsets;
    // The run's time budget cut the search short; the matches before are kept.
    bool timedOut = false;
    // Start positions given up because the attempt there reached an engine
    // limit (backtracking, depth, memory, JIT stack).
    size_t skippedStarts = 0;
    // The run failed: memory for it could not be had, it was cancelled, or
    // PCRE2 returned an error other than no match and the limits above. Nothing else is kept
    // then, so a failure never passes for the end of the matches.
    RegexFailure failure;
};

// The matches of `pattern` in `subject`: only the first unless `global`. After
// an empty match the search goes on one character further. An attempt that
// reaches an engine limit costs its start position only: the search goes on
// one character (a surrogate pair is one) past where that attempt began, so
// one pathological row of a page does not hide the rows after it.
FoundMatches findMatches(const CompiledPattern& pattern, std::u16string_view subject, bool global);

// How long one run may take. Each start position is bounded by the engine's
// limits, but a subject may hold many positions that each run up to them; the
// budget is the backstop for those. It is looked at between searches and, for
// a pattern tried at every position and for the probe, at each start position;
// once it is spent the run ends and keeps the matches found so far. A result
// page's rows take far less.
std::chrono::milliseconds runTimeBudget();

// Replaces the budget; tests lower it. Set it while no run is going on.
void setRunTimeBudget(std::chrono::milliseconds budget);

// Ends the runs going on, from any thread, where they look at the budget: the
// run fails as cancelled and keeps no match. Runs started later end at once
// too, until allowRegexRuns: whoever starts a run on a worker allows runs
// first, so a cancel that comes before the run starts is not lost.
void cancelRegexRuns();
void allowRegexRuns();
