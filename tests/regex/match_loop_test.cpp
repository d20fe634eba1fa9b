// A run split into parts on several threads finds what one thread finds:
// the same matches in the same order, the same given-up starts, wherever the
// parts begin; a budget spent keeps a prefix of them, a cancel fails the run,
// and memory refused to a part never costs a match.
#include "regex/match_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::shared_ptr<const CompiledPattern> compiled(std::u16string_view pattern) {
    return compilePattern(pattern, PatternOptions{}, std::make_shared<RegexMemory>()).pattern;
}

// Ten minutes: the budget must not be what ends these runs, even under the
// sanitizers on a loaded machine.
RunControl patientControl() {
    RunControl control;
    control.setBudget(std::chrono::minutes(10));
    return control;
}

void expectSameRun(const FoundMatches& parted, const FoundMatches& whole, const std::string& what) {
    EXPECT_EQ(parted.offsets, whole.offsets) << what;
    EXPECT_EQ(parted.skippedStarts, whole.skippedStarts) << what;
    EXPECT_EQ(parted.timedOut, whole.timedOut) << what;
    EXPECT_EQ(parted.failure.kind, whole.failure.kind) << what;
}

struct SplitCase {
    std::string_view what;
    std::u16string_view pattern;
    std::u16string subject;
};

std::vector<SplitCase> splitCases() {
    const std::u16string emoji = u"\U0001F600";  // one character, two units
    return {
        {"rows found by their first unit", u"<tr class=.*?>\\n<td>(.*?)</td>",
         u"<tr class=a>\n<td>1</td>\n<tr class=b>\n<td>2</td>\n<tr class=c>\n<td>\u4E09</td>"},
        {"empty matches at every character", u"a*", u"baa" + emoji + u"ab" + emoji + emoji},
        {"a group that takes no part", u"(x)?y", u"yxyyxxy"},
        {"a word boundary just before the place a part begins", u"\\bb|c\\b|\\B.",
         u"ab cb.abc abb c"},
        {"matches longer than a part", u"a[^z]*z|q", u"qaqqqqqzqaqqqzq"},
        {"a match only from the very start", u"^ab|b", u"abbab"},
        // Each start inside the a's reaches the match limit; the search goes on
        // one character past it.
        {"starts given up where a search finds its first unit", u"x|y(a+)+$",
         u"xy" + std::u16string(22, u'a') + u"!yax"},
        {"starts given up where a line begins", u"x|^(a+)+$",
         u"x\n" + std::u16string(22, u'a') + u"!\nx"},
    };
}

}  // namespace

// Every place of one mark, and every pair of marks, over subjects made to
// trip a join: empty matches, surrogate pairs, groups, look-behind, matches
// running over several parts, given-up starts.
TEST(MatchLoopInParts, FindsWhatOneThreadFindsWhereverThePartsBegin) {
    const RunControl control = patientControl();
    for (const SplitCase& c : splitCases()) {
        const auto pattern = compiled(c.pattern);
        ASSERT_TRUE(pattern) << c.what;
        const FoundMatches whole = findMatchesInParts(*pattern, c.subject, control, {});
        ASSERT_EQ(whole.failure.kind, RegexFailureKind::none) << c.what;
        ASSERT_FALSE(whole.offsets.empty()) << c.what;
        const size_t size = c.subject.size();
        for (size_t first = 0; first <= size + 1; ++first) {
            for (size_t second = first; second <= size + 1; second += 3) {
                const std::vector<size_t> marks = second == first
                                                      ? std::vector<size_t>{first}
                                                      : std::vector<size_t>{first, second};
                expectSameRun(findMatchesInParts(*pattern, c.subject, control, marks), whole,
                              std::string(c.what) + ", parts at " + std::to_string(first) +
                                  " and " + std::to_string(second));
            }
        }
    }
}

// A subject long enough to be split on a machine with more than one core: the
// run as the program makes it finds what one thread finds.
TEST(MatchLoopInParts, LongSubjectIsSplitAndFoundWhole) {
    std::u16string subject;
    size_t rows = 0;
    for (; subject.size() < (size_t{3} << 20); ++rows) {
        subject += u"<tr class=r>\n<td>\u540D" + std::u16string(40, u'a' + rows % 26) + u"</td>\n";
    }
    const std::vector<size_t> marks = partMarks(subject);
    const size_t cores = std::thread::hardware_concurrency();
    EXPECT_EQ(marks.empty(), cores < 2);
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_GT(marks[i], i == 0 ? 0 : marks[i - 1]);
        EXPECT_LT(marks[i], subject.size());
    }
    EXPECT_TRUE(partMarks(std::u16string(1000, u'a')).empty());

    const auto pattern = compiled(u"<tr class=.*?>\\n<td>(.*?)</td>");
    ASSERT_TRUE(pattern);
    const RunControl control = patientControl();
    const FoundMatches whole = findMatchesInParts(*pattern, subject, control, {});
    const FoundMatches found = findMatches(*pattern, subject, true, control);
    EXPECT_EQ(whole.offsets.size(), 4 * rows);
    expectSameRun(found, whole, "the program's split");
}

// Each allocation of a run in three parts refused in turn: the run fails for
// want of memory, or finds everything. A part whose memory was refused leaves
// its stretch to the part before it.
TEST(MatchLoopInParts, MemoryRefusedToAPartFailsTheRunOrCostsNothing) {
    const auto pattern = compiled(u"<tr class=.*?>\\n<td>(.*?)</td>");
    ASSERT_TRUE(pattern);
    std::u16string subject;
    for (int row = 0; row < 30; ++row)
        subject += u"<tr class=r>\n<td>" + std::u16string(row, u'x') + u"</td>\n";
    const std::vector<size_t> marks = {subject.size() / 3, subject.size() * 2 / 3};
    const RunControl control = patientControl();
    const FoundMatches whole = findMatchesInParts(*pattern, subject, control, marks);
    ASSERT_EQ(whole.offsets.size(), 30u * 4);

    RegexMemory& memory = *pattern->memory;
    const size_t before = memory.allocationCount();
    findMatchesInParts(*pattern, subject, control, marks);
    const size_t allocations = memory.allocationCount() - before;
    ASSERT_GE(allocations, 3u);
    size_t failed = 0;
    for (size_t n = 0; n < allocations; ++n) {
        memory.failAllocationAfter(n);
        const FoundMatches found = findMatchesInParts(*pattern, subject, control, marks);
        memory.failAllocationAfter(std::nullopt);
        if (found.failure.kind == RegexFailureKind::outOfMemory) {
            EXPECT_TRUE(found.offsets.empty()) << n;
            ++failed;
        } else {
            expectSameRun(found, whole, "allocation " + std::to_string(n) + " refused");
        }
    }
    // The first part's own memory is among them.
    EXPECT_GT(failed, 0u);
    EXPECT_LT(failed, allocations);
}

// Under a short budget each part's searches are slow: the run ends with a
// prefix of the matches, none missing before the last; a cancel fails it.
TEST(MatchLoopInParts, SpentBudgetKeepsAPrefixAndCancelFailsTheRun) {
    const auto pattern = compiled(u"(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|.");
    ASSERT_TRUE(pattern);
    const std::u16string subject(4096, u'a');
    // The first part is short: it ends well within the budget and joins the next.
    const std::vector<size_t> marks = {4, 2048};
    RunControl control;
    control.setBudget(std::chrono::milliseconds(200));
    const FoundMatches found = findMatchesInParts(*pattern, subject, control, marks);
    EXPECT_TRUE(found.timedOut);
    const size_t matches = found.offsets.size() / 2;
    EXPECT_GT(matches, 0u);
    EXPECT_LT(matches, subject.size());
    for (size_t i = 0; i < matches; ++i) {
        ASSERT_EQ(found.offsets[2 * i], i);
        ASSERT_EQ(found.offsets[2 * i + 1], i + 1);
    }

    // Whole, this run would take minutes: the cancel comes while its parts run.
    const std::u16string longSubject(1 << 20, u'a');
    const std::vector<size_t> quarters = {1 << 18, 2 << 18, 3 << 18};
    RunControl cancelled = patientControl();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled.cancel();
    });
    const FoundMatches none = findMatchesInParts(*pattern, longSubject, cancelled, quarters);
    canceller.join();
    EXPECT_EQ(none.failure.kind, RegexFailureKind::cancelled);
    EXPECT_TRUE(none.offsets.empty());
    EXPECT_FALSE(none.timedOut);
}
