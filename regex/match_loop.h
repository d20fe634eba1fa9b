// The one match loop over a compiled pattern (pcre2_pattern.h). The loop is
// bounded: PCRE2's backtracking count, the interpreter's depth and memory and
// the JIT's stack bound each start position, and a time budget bounds the
// whole run, so that no pattern can make a run go on without end. A long
// subject is searched in parts on several threads at once, with the same
// result as one thread's search.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "regex/pcre2_pattern.h"
#include "regex/regex_failure.h"
#include "regex/run_control.h"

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
    // PCRE2 returned an error other than no match and the limits above.
    // Nothing else is kept then, so a failure never passes for the end of the
    // matches.
    RegexFailure failure;
};

// The matches of `pattern` in `subject`: only the first unless `global`. After
// an empty match the search goes on one character further. An attempt that
// reaches an engine limit costs its start position only: the search goes on
// one character (a surrogate pair is one) past where that attempt began, so
// one pathological row of a page does not hide the rows after it.
//
// `control`'s budget bounds the whole run: it is looked at between searches
// and, for a pattern tried at every position and for the probe, at each start
// position; once it is spent the run ends and keeps the matches found so far.
// A cancel through `control` is looked at in the same places and fails the run,
// keeping no match. The run's memory comes from the pattern's.
//
// A global run over a long subject is split at `partMarks`, one part per
// thread (findMatchesInParts).
FoundMatches findMatches(const CompiledPattern& pattern, std::u16string_view subject, bool global,
                         const RunControl& control);

// Where findMatches splits `subject`: none for a subject too short to gain
// from more threads, or on a machine with one core.
std::vector<size_t> partMarks(std::u16string_view subject);

// A global findMatches whose parts begin at `marks` (ascending, inside the
// subject). Each part searches from its mark on its own thread; the part
// before it goes on past the mark until it searches from a place the later
// part searched from, and takes the later part's findings from there, since
// from one place every search finds the same. So the result is the one-thread
// result, given-up starts included; a budget spent keeps what the one thread
// would have found before some place, and a part that could not be started or
// had no memory leaves its stretch to the part before it.
FoundMatches findMatchesInParts(const CompiledPattern& pattern, std::u16string_view subject,
                                const RunControl& control, std::span<const size_t> marks);
