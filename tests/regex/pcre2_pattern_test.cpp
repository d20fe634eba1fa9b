// The match loop's limits, with the JIT and with the interpreter that runs
// when no JIT is available. A search that reaches a limit at one start
// position gives up that position only and goes on one character past it; the
// run's time budget ends the run and keeps the matches found before it. Memory
// that cannot be had and other engine errors fail the run instead.
#include "regex/match_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "text/codepage.h"

namespace {

// `pattern` compiled with the default options, in a memory of its own.
std::shared_ptr<const CompiledPattern> compiled(std::u16string_view pattern) {
    return compilePattern(pattern, PatternOptions{}, std::make_shared<RegexMemory>()).pattern;
}

// A run with a budget of `budget`, never cancelled.
RunControl budgetOf(std::chrono::milliseconds budget) {
    RunControl control;
    control.setBudget(budget);
    return control;
}

// The same pattern without its JIT code (PCRE2 does not copy that), in the
// same memory.
CompiledPattern interpreterCopy(const CompiledPattern& jitted) {
    CompiledPattern copy;
    copy.memory = jitted.memory;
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
    // Each limit costs the interpreter seconds under the sanitizers on a loaded
    // machine; the budget must not be what ends these runs.
    const RunControl control = budgetOf(std::chrono::minutes(10));
    for (const LimitCase& c : cases) {
        const auto jitted = compiled(c.pattern);
        ASSERT_TRUE(jitted) << c.what;
        EXPECT_EQ(jitted->probe != nullptr, c.probed) << c.what;
        const CompiledPattern interpreted = interpreterCopy(*jitted);
        for (const CompiledPattern* pattern : {jitted.get(), &interpreted}) {
            const FoundMatches found = findMatches(*pattern, c.subject, c.global, control);
            const std::string engine = pattern->jit ? " (JIT)" : " (interpreter)";
            EXPECT_EQ(wholeMatches(found, *pattern), c.want) << c.what << engine;
            EXPECT_EQ(found.skippedStarts, c.skipped) << c.what << engine;
            EXPECT_FALSE(found.timedOut) << c.what << engine;
        }
    }
}

// A global run of `pattern` over `subject` under a short budget, and how long
// it took.
struct TimedRun {
    FoundMatches found;
    std::chrono::steady_clock::duration took;
};

TimedRun runUnderShortBudget(const CompiledPattern& pattern, std::u16string_view subject) {
    const RunControl control = budgetOf(std::chrono::milliseconds(200));
    const auto started = std::chrono::steady_clock::now();
    TimedRun run{findMatches(pattern, subject, true, control), {}};
    run.took = std::chrono::steady_clock::now() - started;
    return run;
}

}  // namespace

// Every search backtracks a while, under the engine's limits, before it finds
// its one character, so without a budget for the whole run a long subject of
// them would take minutes. The run ends once the budget is spent, keeping what
// it found.
TEST(MatchRunner, RunEndsWhenItsTimeBudgetIsSpent) {
    const auto pattern = compiled(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|.");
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
    const auto pattern = compiled(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|b");
    ASSERT_TRUE(pattern);
    const TimedRun run = runUnderShortBudget(*pattern, std::u16string(4096, u'a'));
    EXPECT_TRUE(run.found.offsets.empty());  // there is no "b", and no lookahead succeeds
    EXPECT_TRUE(run.found.timedOut);
    EXPECT_LT(run.took, std::chrono::seconds(2));
}

// A cancel from another thread ends a run that the budget would let go on,
// as a failed run that keeps nothing; a cancel made before the run starts is
// not lost; once runs are allowed again they run whole.
TEST(MatchRunner, CancelEndsTheRunAsAFailure) {
    const auto pattern = compiled(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|.");
    ASSERT_TRUE(pattern);
    const std::u16string subject(1 << 20, u'a');
    RunControl control = budgetOf(std::chrono::minutes(10));

    control.allow();
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        control.cancel();
        cancelled.store(true);
    });
    const FoundMatches found = findMatches(*pattern, subject, true, control);
    canceller.join();
    EXPECT_TRUE(cancelled.load()) << "the run ended before the cancel";
    EXPECT_EQ(found.failure.kind, RegexFailureKind::cancelled);
    EXPECT_TRUE(found.offsets.empty());
    EXPECT_FALSE(found.timedOut);

    // Still cancelled: a run that starts now ends at once, and so does one
    // under a copy of the control; another control's run is not touched.
    EXPECT_EQ(findMatches(*pattern, u"aa", true, control).failure.kind,
              RegexFailureKind::cancelled);
    const RunControl copy = control;
    EXPECT_EQ(findMatches(*pattern, u"aa", true, copy).failure.kind, RegexFailureKind::cancelled);
    EXPECT_EQ(findMatches(*pattern, u"aa", true, RunControl()).failure.kind,
              RegexFailureKind::none);
    control.allow();
    const FoundMatches whole = findMatches(*pattern, u"aa", true, control);
    EXPECT_EQ(whole.failure.kind, RegexFailureKind::none);
    EXPECT_EQ(whole.offsets, (std::vector<size_t>{0, 1, 1, 2}));
}

namespace {

bool hasJitCode(const Pcre2Code& code) {
    size_t size = 0;
    pcre2_pattern_info_16(code.get(), PCRE2_INFO_JITSIZE, &size);
    return size > 0;
}

// A row-like pattern that PCRE2 searches for by its first unit, so that it has
// a probe, and a subject with two rows of 23 units each.
constexpr std::u16string_view rowLike = u"<tr class=.*?>\\n<td>(.*?)</td>";
const std::u16string twoRows = u"<tr class=a>\n<td>1</td>\n<tr class=b>\n<td>2</td>";
const std::vector<Span> bothRows = {{0, 23}, {24, 47}};

void expectOutOfMemory(const RegexFailure& failure, size_t allocation) {
    EXPECT_EQ(failure.kind, RegexFailureKind::outOfMemory) << allocation;
    EXPECT_THAT(failure.words, testing::AnyOf("no more memory", "failed to allocate heap memory"))
        << allocation;
    EXPECT_EQ(failure.offset, std::nullopt) << allocation;
}

}  // namespace

// Each allocation of a compile refused in turn: compiling fails for want of
// memory, or, where only the JIT's memory was refused, one of the two codes
// goes without JIT code and the interpreter finds the same rows with it.
TEST(MatchRunner, CompilingWithoutMemoryFailsOrLeavesTheInterpreter) {
    const auto memory = std::make_shared<RegexMemory>();
    const size_t before = memory->allocationCount();
    ASSERT_TRUE(compilePattern(rowLike, PatternOptions{}, memory).pattern);
    const size_t allocations = memory->allocationCount() - before;
    size_t failed = 0;
    for (size_t n = 0; n < allocations; ++n) {
        memory->failAllocationAfter(n);
        const PatternCompilation compilation = compilePattern(rowLike, PatternOptions{}, memory);
        memory->failAllocationAfter(std::nullopt);
        if (!compilation.pattern) {
            expectOutOfMemory(compilation.failure, n);
            ++failed;
            continue;
        }
        const CompiledPattern& pattern = *compilation.pattern;
        ASSERT_TRUE(pattern.probe) << n;
        EXPECT_FALSE(hasJitCode(pattern.code) && hasJitCode(pattern.probe)) << n;
        EXPECT_EQ(pattern.jit, hasJitCode(pattern.code)) << n;
        const FoundMatches found = findMatches(pattern, twoRows, true, RunControl());
        EXPECT_EQ(found.failure.kind, RegexFailureKind::none) << n;
        EXPECT_EQ(wholeMatches(found, pattern), bothRows) << n;
    }
    EXPECT_GT(failed, 0u);
}

// A memory counts only the allocations made from it, and a failure armed in
// one leaves the compiles in another alone.
TEST(MatchRunner, EachMemoryCountsAndFailsItsOwnAllocations) {
    const auto armed = std::make_shared<RegexMemory>();
    const auto other = std::make_shared<RegexMemory>();
    armed->failAllocationAfter(0);
    const size_t armedBefore = armed->allocationCount();
    const size_t otherBefore = other->allocationCount();
    EXPECT_TRUE(compilePattern(rowLike, PatternOptions{}, other).pattern);
    EXPECT_GT(other->allocationCount(), otherBefore);
    EXPECT_EQ(armed->allocationCount(), armedBefore);
    const PatternCompilation refused = compilePattern(rowLike, PatternOptions{}, armed);
    EXPECT_FALSE(refused.pattern);
    expectOutOfMemory(refused.failure, 0);
    // The failure came once: the next compile in the same memory is whole.
    EXPECT_TRUE(compilePattern(rowLike, PatternOptions{}, armed).pattern);
}

// Each allocation of a run refused in turn, with the JIT and with the
// interpreter, whose frames PCRE2 allocates while it matches: the run fails
// for want of memory and keeps no match, so it never passes for "no rows".
TEST(MatchRunner, RunWithoutMemoryFailsAndKeepsNothing) {
    const auto jitted = compiled(rowLike);
    ASSERT_TRUE(jitted);
    const CompiledPattern interpreted = interpreterCopy(*jitted);
    // The runs take their memory from the pattern's.
    RegexMemory& memory = *jitted->memory;
    const RunControl control;
    for (const CompiledPattern* pattern : {jitted.get(), &interpreted}) {
        const std::string engine = pattern->jit ? "JIT " : "interpreter ";
        const size_t before = memory.allocationCount();
        const FoundMatches whole = findMatches(*pattern, twoRows, true, control);
        const size_t allocations = memory.allocationCount() - before;
        EXPECT_EQ(wholeMatches(whole, *pattern), bothRows) << engine;
        ASSERT_GT(allocations, 0u) << engine;
        for (size_t n = 0; n < allocations; ++n) {
            memory.failAllocationAfter(n);
            const FoundMatches found = findMatches(*pattern, twoRows, true, control);
            memory.failAllocationAfter(std::nullopt);
            EXPECT_EQ(found.failure.words, "no more memory") << engine << n;
            expectOutOfMemory(found.failure, n);
            EXPECT_TRUE(found.offsets.empty()) << engine << n;
            EXPECT_EQ(found.skippedStarts, 0u) << engine << n;
            EXPECT_FALSE(found.timedOut) << engine << n;
        }
    }
}

// Any other error PCRE2 returns fails the run with PCRE2's words. A pattern
// that calls itself where it started is one: only PCRE2's own syntax writes
// one, so it is compiled here directly, for the interpreter.
TEST(MatchRunner, EngineErrorFailsTheRun) {
    constexpr std::u16string_view selfCall = u"(?R)a|x";
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    CompiledPattern pattern;
    pattern.code.reset(pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(selfCall.data()),
                                        selfCall.size(), PCRE2_UTF, &error, &errorOffset, nullptr));
    ASSERT_TRUE(pattern.code);
    const FoundMatches found = findMatches(pattern, u"x", true, RunControl());
    EXPECT_EQ(found.failure.kind, RegexFailureKind::engineError);
    EXPECT_EQ(found.failure.words, "nested recursion at the same subject position");
    EXPECT_EQ(found.failure.offset, std::nullopt);
    EXPECT_TRUE(found.offsets.empty());
}
