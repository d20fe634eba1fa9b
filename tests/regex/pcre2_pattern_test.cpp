// The match loop's limits, with the JIT and with the interpreter that runs
// when no JIT is available. A search that reaches a limit at one start
// position gives up that position only and goes on one character past it; the
// run's time budget ends the run and keeps the matches found before it.
#include "regex/pcre2_pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "text/codepage.h"

namespace {

// The same pattern without its JIT code (PCRE2 does not copy that).
CompiledPattern interpreterCopy(const CompiledPattern& jitted) {
    CompiledPattern copy;
    copy.code.reset(pcre2_code_copy_16(jitted.code.get()));
    if (jitted.probe) copy.probe.reset(pcre2_code_copy_16(jitted.probe.get()));
    copy.groupCount = jitted.groupCount;
    copy.jit = false;
    return copy;
}

using Span = std::pair<size_t, size_t>;  // UTF-16 offsets of a whole match

struct LimitCase {
    std::string_view what;
    std::u16string_view pattern;
    std::u16string subject;
    bool global;
    std::vector<Span> want;  // counted by hand from the subject's make-up
    size_t skipped;          // start positions given up at a limit
    // Whether PCRE2 searches for the pattern's first units, so that the search
    // code has no callout and the probe must tell where the limit was reached.
    bool probed;
};

std::vector<Span> wholeMatches(const FoundMatches& found, const CompiledPattern& pattern) {
    std::vector<Span> spans;
    const size_t pairs = 2 * (pattern.groupCount + 1);
    for (size_t at = 0; at + pairs <= found.offsets.size(); at += pairs) {
        spans.emplace_back(found.offsets[at], found.offsets[at + 1]);
    }
    return spans;
}

const size_t deep = 2'000'000;

// Each subject holds one stretch where the pattern reaches a limit from one
// start position; without the limits it would match there or take minutes.
// The matches before and after the stretch are all found.
TEST(MatchRunner, LimitCostsOnlyTheStartPositionWhereItWasReached) {
    const char16_t* const emoji = u"\U0001F600";  // one character, two units
    const LimitCase cases[] = {
        // 2^25 backtracking steps from the line start, beyond the match limit.
        {"exponential backtracking",
         u"x|^(a+)+$",
         u"x\n" + std::u16string(25, u'a') + u"!\nx",
         true,
         {{0, 1}, {29, 30}},
         1,
         false},
        {"exponential backtracking after a first unit",
         u"x|y(a+)+$",
         u"x\ny" + std::u16string(25, u'a') + u"!\nx",
         true,
         {{0, 1}, {30, 31}},
         1,
         true},
        // One nesting level per repetition: beyond the JIT stack and the
        // interpreter's depth; it would match all the a's and the "!".
        {"deeply nested repetition",
         u"x|y(?:a|bc)+!",
         u"x\ny" + std::u16string(deep, u'a') + u"!\nx",
         true,
         {{0, 1}, {3 + deep + 2, 3 + deep + 3}},
         1,
         true},
        // A search for the first match only goes on past the stretch to it.
        {"first match after the stretch",
         u"x|^(a+)+$",
         std::u16string(25, u'a') + u"!\nx",
         false,
         {{27, 28}},
         1,
         false},
        // The stretch begins at a surrogate pair: the search goes on after the
        // pair, not between its halves (where the JIT would find the empty
        // match at unit 1), and finds the empty match at every character
        // boundary after it.
        {"stretch starting at a surrogate pair",
         u"\U0001F600(?:a+)+$|",
         emoji + std::u16string(25, u'a') + u"!",
         true,
         {{2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {10, 10},
          {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19},
          {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28}},
         1,
         false},
    };
    for (const LimitCase& c : cases) {
        const auto jitted = compilePattern(c.pattern, PatternOptions{});
        ASSERT_TRUE(jitted) << c.what;
        EXPECT_EQ(jitted->probe != nullptr, c.probed) << c.what;
        const CompiledPattern interpreted = interpreterCopy(*jitted);
        for (const CompiledPattern* pattern : {jitted.get(), &interpreted}) {
            const FoundMatches found = findMatches(*pattern, c.subject, c.global);
            const std::string engine = pattern->jit ? " (JIT)" : " (interpreter)";
            EXPECT_EQ(wholeMatches(found, *pattern), c.want) << c.what << engine;
            EXPECT_EQ(found.skippedStarts, c.skipped) << c.what << engine;
            EXPECT_FALSE(found.timedOut) << c.what << engine;
        }
    }
}

// A global run of `pattern` over `subject` under a short budget, and how long
// it took; the budget in force before is restored.
struct TimedRun {
    FoundMatches found;
    std::chrono::steady_clock::duration took;
};

TimedRun runUnderShortBudget(const CompiledPattern& pattern, std::u16string_view subject) {
    const auto saved = runTimeBudget();
    setRunTimeBudget(std::chrono::milliseconds(200));
    const auto started = std::chrono::steady_clock::now();
    TimedRun run{findMatches(pattern, subject, true), {}};
    run.took = std::chrono::steady_clock::now() - started;
    setRunTimeBudget(saved);
    return run;
}

}  // namespace

// Every search backtracks a while, under the engine's limits, before it finds
// its one character, so without a budget for the whole run a long subject of
// them would take minutes. The run ends once the budget is spent, keeping what
// it found.
TEST(MatchRunner, RunEndsWhenItsTimeBudgetIsSpent) {
    const auto pattern =
        compilePattern(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|.", PatternOptions{});
    ASSERT_TRUE(pattern);
    const std::u16string subject(4096, u'a');
    const TimedRun run = runUnderShortBudget(*pattern, subject);
    const std::vector<size_t>& offsets = run.found.offsets;
    const size_t matches = offsets.size() / 2;
    EXPECT_TRUE(run.found.timedOut);
    EXPECT_EQ(run.found.skippedStarts, 0u);
    EXPECT_GT(matches, 0u);
    EXPECT_LT(matches, subject.size());
    EXPECT_LT(run.took, std::chrono::seconds(5));
    for (size_t i = 0; i < matches; ++i) {
        EXPECT_EQ(offsets[2 * i], i);  // one character each, from the start, none lost
        EXPECT_EQ(offsets[2 * i + 1], i + 1);
    }
}

// Found by fuzzing: a search that finds nothing tries every start position in
// one engine call, each start just under the match limit; looked at between
// searches only, the budget let such a search run on for minutes over a page.
// The pattern's callout at each start position now ends the search at the
// deadline.
TEST(MatchRunner, SearchWithoutMatchEndsWithinTheBudget) {
    const auto pattern =
        compilePattern(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|b", PatternOptions{});
    ASSERT_TRUE(pattern);
    const TimedRun run = runUnderShortBudget(*pattern, std::u16string(4096, u'a'));
    EXPECT_TRUE(run.found.offsets.empty());  // there is no "b", and no lookahead succeeds
    EXPECT_TRUE(run.found.timedOut);
    EXPECT_LT(run.took, std::chrono::seconds(2));
}
