// The object's life: before a run, after a rejected pattern, index bounds,
// copies, a second run, the quote token, a pattern that backtracks without
// end, a run that its time budget cuts, a cancel and creates that run out of
// memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "regex_test_support.h"

namespace {

// Every query answers "nothing" after a failed create or before any run.
void expectEmptyAnswers(const RegexObject& regex) {
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatchCount(), 0);
    EXPECT_EQ(regex.matchText(1), "");
    EXPECT_EQ(regex.subMatchText(1, 1), "");
    EXPECT_EQ(regex.replace("x"), "");
    EXPECT_FALSE(regex.timedOut());
    EXPECT_EQ(regex.skippedStarts(), 0);
}

void expectNoFailure(const RegexObject& regex) {
    EXPECT_EQ(regex.failure().kind, RegexFailureKind::none);
    EXPECT_EQ(regex.failure().words, "");
    EXPECT_EQ(regex.failure().offset, std::nullopt);
}

TEST(RegexObject, BeforeAnyCreateEveryAnswerIsEmpty) {
    const RegexObject regex;
    expectEmptyAnswers(regex);
    EXPECT_EQ(regex.patternText(), "");
    expectNoFailure(regex);
}

struct RejectedCase {
    std::string pattern;  // program text
    bool expandQuoteToken;
    std::string_view words;  // PCRE2's message for the error, whichever engine found it
    size_t offset;           // bytes into `pattern`, worked out by hand
};

// The pattern's text is kept; the failure says why, in PCRE2's words, and
// where, in bytes of the pattern as given, whether PCRE2 or the translation
// found the error and whatever the translation rewrote before it.
TEST(RegexObject, RejectedPatternTellsWhyAndWhereAndGivesEmptyAnswers) {
    const std::string_view unclosed = "missing closing parenthesis";
    const std::string_view unmatched = "unmatched closing parenthesis";
    const std::string_view nothingToRepeat = "quantifier does not follow a repeatable item";
    const RejectedCase cases[] = {
        // Found by PCRE2: a group left open is found at the pattern's end.
        {"(ab", false, unclosed, 3},
        {"ab)", false, unmatched, 2},
        {"(?=a", false, unclosed, 4},
        {gb("中文)"), false, unmatched, 4},                         // two bytes a character
        {"\\u4e2d(", false, unclosed, 7},                           // rewritten as one character
        {"(\\x41))", false, unmatched, 6},                          // rewritten as "(A))"
        {"a{70000}", false, "number too big in {} quantifier", 7},  // just past the number
        // The quote the token stands for is rewritten as \", but the place is
        // counted in the pattern as written, token and all.
        {gb("#引号)"), true, unmatched, 5},
        // Only the text before a zero byte is the pattern.
        {std::string("(a\0)", 4), false, unclosed, 2},
        // Found by the translation.
        {"a{2}{3}", false, nothingToRepeat, 4},
        {gb("中*+"), false, nothingToRepeat, 3},
        {"(?i)a", false, "unrecognized character after (? or (?-", 2},
        {"[b", false, "missing terminating ] for character class", 2},
        {"a\\", false, "\\ at end of pattern", 2},
        {"a{3,2}", false, "numbers out of order in {} quantifier", 1},
        {"[z-a]", false, "range out of order in character class", 1},
    };
    for (const RejectedCase& c : cases) {
        const std::string shown = utf8(c.pattern);
        RegexObject regex;
        EXPECT_FALSE(regex.create(c.pattern, "ab ab", false, true, true, c.expandQuoteToken))
            << shown;
        expectEmptyAnswers(regex);
        if (!c.expandQuoteToken) {
            EXPECT_EQ(regex.patternText(), textBytes(c.pattern)) << shown;
        }
        EXPECT_EQ(regex.failure().kind, RegexFailureKind::patternRejected) << shown;
        EXPECT_EQ(regex.failure().words, c.words) << shown;
        EXPECT_EQ(regex.failure().offset, c.offset) << shown;
    }
}

TEST(RegexObject, RejectedPatternDiscardsTheRunBefore) {
    RegexObject regex;
    ASSERT_TRUE(regex.create("a", "aa"));
    EXPECT_FALSE(regex.create("(a", "aa"));
    expectEmptyAnswers(regex);
}

// failure() tells of the last create only, whichever way the one before ended.
TEST(RegexObject, FailureTellsOfTheLastCreate) {
    RegexObject regex;
    ASSERT_FALSE(regex.create("(a", "aa"));
    ASSERT_EQ(regex.failure().kind, RegexFailureKind::patternRejected);
    const RegexObject copy = regex;
    ASSERT_TRUE(regex.create("b", "aa"));  // no match is no failure
    expectNoFailure(regex);
    EXPECT_EQ(copy.failure().kind, RegexFailureKind::patternRejected);
    EXPECT_EQ(copy.failure().offset, 2u);
    ASSERT_FALSE(regex.create("a)", "aa"));
    EXPECT_EQ(regex.failure().offset, 1u);
}

TEST(RegexObject, ValidPatternWithoutMatchIsReady) {
    RegexObject regex;
    EXPECT_TRUE(regex.create("(a)(b)(c)(d)", "abc"));
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatchCount(), 0);  // counted on the first match, and there is none
    EXPECT_EQ(regex.replace("x"), "abc");
}

TEST(RegexObject, SubMatchCountIsTheNumberOfGroups) {
    RegexObject regex;
    ASSERT_TRUE(regex.create("(a)(b)(?:c)(d)(e)", "abcde"));
    EXPECT_EQ(regex.subMatchCount(), 4);
}

struct IndexCase {
    bool wholeMatch;  // matchText, else subMatchText
    int32_t match;
    int32_t group;
};

TEST(RegexObject, IndexesOutsideTheRunGiveEmptyTextAndNoPosition) {
    RegexObject regex;
    ASSERT_TRUE(regex.create("(a)(b)", "ab ab"));
    ASSERT_EQ(regex.matchCount(), 2);
    const IndexCase cases[] = {
        {true, 0, 0},  {true, -1, 0},  {true, 3, 0},  {false, 1, 3},
        {false, 1, 0}, {false, 1, -1}, {false, 0, 1}, {false, 3, 1},
    };
    for (const IndexCase& c : cases) {
        int32_t start = 99;
        const std::string text = c.wholeMatch ? regex.matchText(c.match, &start)
                                              : regex.subMatchText(c.match, c.group, &start);
        EXPECT_EQ(text, "") << c.match << "," << c.group;
        EXPECT_EQ(start, -1) << c.match << "," << c.group;
    }
    EXPECT_EQ(regex.subMatchText(2, 2), "b");  // in range: answered
}

TEST(RegexObject, SecondCreateDiscardsTheFirst) {
    RegexObject regex;
    ASSERT_TRUE(regex.create("(x)(y)", "xy xy xy"));
    ASSERT_TRUE(regex.create("b", "abcb", true, true, true));
    EXPECT_EQ(allMatches(regex), (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(regex.subMatchCount(), 0);
    EXPECT_EQ(regex.subMatchText(1, 1), "");
    EXPECT_EQ(regex.patternText(), "b");
    EXPECT_EQ(regex.replace("-"), "a-c-");
}

TEST(RegexObject, CopiesShareTheRunAndOutliveTheOriginal) {
    auto original = std::make_unique<RegexObject>();
    ASSERT_TRUE(original->create("(\\d+)", "a1 b22"));
    const RegexObject copy(*original);
    RegexObject assigned;
    assigned = *original;
    original.reset();
    for (const RegexObject* r : {&copy, static_cast<const RegexObject*>(&assigned)}) {
        EXPECT_EQ(allMatches(*r), (std::vector<std::string>{"1", "22"}));
        EXPECT_EQ(r->subMatchText(2, 1), "22");
        EXPECT_EQ(r->patternText(), "(\\d+)");
        EXPECT_EQ(r->replace("<$1>"), "a<1> b<22>");
    }
}

TEST(RegexObject, CopyKeepsItsRunWhenTheOriginalRunsAgain) {
    RegexObject original;
    ASSERT_TRUE(original.create("a", "aaa"));
    const RegexObject copy(original);
    ASSERT_FALSE(original.create("(", "aaa"));
    EXPECT_EQ(copy.matchCount(), 3);
    EXPECT_EQ(original.matchCount(), 0);
}

// "#引号" stands for a double quote when asked for, and for itself otherwise.
TEST(RegexObject, QuoteToken) {
    const std::string pattern = gb("href=#引号(.*?)#引号>");
    const std::string page = gb("<a href=\"x.htm\">; <a href=#引号y#引号>");

    RegexObject expanded;
    ASSERT_TRUE(expanded.create(pattern, page, false, true, true, true));
    EXPECT_EQ(expanded.patternText(), "href=\"(.*?)\">");
    EXPECT_EQ(allMatches(expanded), (std::vector<std::string>{"href=\"x.htm\">"}));

    RegexObject literal;
    ASSERT_TRUE(literal.create(pattern, page));
    EXPECT_EQ(literal.patternText(), pattern);
    EXPECT_EQ(allMatches(literal), (std::vector<std::string>{"href=#引号y#引号>"}));
}

TEST(RegexObject, QuoteTokenEveryOccurrenceAndNextToCjk) {
    RegexObject regex;
    ASSERT_TRUE(regex.create(gb("中#引号#引号文##引号"), gb(""), false, true, true, true));
    EXPECT_EQ(utf8(regex.patternText()), "中\"\"文#\"");
}

// A pattern that backtracks exponentially reaches the engine's limit; that
// costs the start positions where it did, and the search goes on past them.
TEST(RegexObject, RunawayBacktrackingCostsOnlyItsStartPositions) {
    const std::string as(30, 'a');
    RegexObject regex;
    EXPECT_TRUE(regex.create("^(a+)+$", as + "!"));
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.skippedStarts(), 1);  // only the line start tries the a's
    EXPECT_FALSE(regex.timedOut());
    expectNoFailure(regex);  // a start given up is told by skippedStarts alone

    // Every start with enough a's after it runs into the limit; the x after the
    // runaway stretch is found all the same, at its byte offset.
    ASSERT_TRUE(regex.create("x|(a+)+b", "x " + as + "! x"));
    EXPECT_EQ(allMatches(regex), (std::vector<std::string>{"x", "x"}));
    int32_t start = -1;
    regex.matchText(2, &start);
    EXPECT_EQ(start, 34);
    EXPECT_GT(regex.skippedStarts(), 0);
    EXPECT_FALSE(regex.timedOut());
}

// timedOut and skippedStarts describe the last run only.
TEST(RegexObject, TimedOutTellsOfTheLastRun) {
    // Every start position backtracks a while before "." takes its character.
    const std::string slow = "(?=a{0,60}a{0,60}a{0,60}a{0,60}[^a])|.";
    const std::string as(4096, 'a');
    RegexObject regex;
    EXPECT_FALSE(regex.timedOut());
    EXPECT_EQ(regex.skippedStarts(), 0);

    regex.setRunTimeBudget(std::chrono::milliseconds(100));
    ASSERT_TRUE(regex.create(slow, as));
    EXPECT_TRUE(regex.timedOut());
    expectNoFailure(regex);  // a run cut short is told by timedOut alone
    // The matches before the cut are kept, from the start on, none lost.
    ASSERT_GT(regex.matchCount(), 0);
    ASSERT_LT(regex.matchCount(), 4096);
    for (int32_t i = 1; i <= regex.matchCount(); ++i) {
        int32_t start = -1;
        EXPECT_EQ(regex.matchText(i, &start), "a");
        EXPECT_EQ(start, i - 1);
    }
    const RegexObject copy = regex;
    EXPECT_TRUE(copy.timedOut());
    EXPECT_EQ(copy.runTimeBudget(), std::chrono::milliseconds(100));

    struct Next {
        std::string_view what, pattern, subject;
    };
    const Next runs[] = {
        {"complete run", "a", "aaa"},
        {"rejected pattern", "(", "aaa"},
        {"run without matches", "b", "aaa"},
    };
    for (const Next& next : runs) {
        ASSERT_TRUE(regex.create(slow, as));
        ASSERT_TRUE(regex.timedOut()) << next.what;
        regex.create(next.pattern, std::string(next.subject));
        EXPECT_FALSE(regex.timedOut()) << next.what;
        EXPECT_EQ(regex.skippedStarts(), 0) << next.what;
    }
}

// Each object has a budget of its own, which a copy takes.
TEST(RegexObject, EachObjectHasItsOwnBudget) {
    RegexObject regex;
    const RegexObject other;
    EXPECT_EQ(regex.runTimeBudget(), RunControl::defaultBudget);
    regex.setRunTimeBudget(std::chrono::milliseconds(100));
    EXPECT_EQ(regex.runTimeBudget(), std::chrono::milliseconds(100));
    EXPECT_EQ(other.runTimeBudget(), RunControl::defaultBudget);
    EXPECT_EQ(RegexObject(regex).runTimeBudget(), std::chrono::milliseconds(100));
}

// A cancel fails this object's creates, keeping nothing, until runs are
// allowed again; another object runs on. The cancel from the window while a
// worker runs the create is tried through the window's row search.
TEST(RegexObject, CancelFailsTheCreatesOfThisObjectUntilAllowed) {
    RegexObject regex;
    RegexObject other;
    ASSERT_TRUE(regex.create("a", "aaa"));
    regex.cancelRuns();
    EXPECT_FALSE(regex.create("a", "aaa"));
    EXPECT_EQ(regex.failure().kind, RegexFailureKind::cancelled);
    expectEmptyAnswers(regex);
    ASSERT_TRUE(other.create("a", "aaa"));
    EXPECT_EQ(other.matchCount(), 3);
    regex.allowRuns();
    ASSERT_TRUE(regex.create("a", "aaa"));
    expectNoFailure(regex);
    EXPECT_EQ(regex.matchCount(), 3);
}

TEST(RegexObject, TextEndsAtTheFirstZeroByte) {
    RegexObject regex;
    ASSERT_TRUE(regex.create(std::string("a\0b", 3), std::string("ab a\0b", 6)));
    EXPECT_EQ(regex.patternText(), "a");
    EXPECT_EQ(regex.matchCount(), 2);
    EXPECT_EQ(regex.replace("x"), "xb x");
}

}  // namespace

namespace {

// A row-like pattern over a small page, as the row scan runs one.
const std::string rowLike = "<tr class=.*?>\n<td><a href=\"(.*?)\">(.*?)</a></td>\n</tr>";
const std::string smallPage =
    gb("<table>\n"
       "<tr class=odd>\n<td><a href=\"1.htm\">one</a></td>\n</tr>\n"
       "<tr class=even>\n<td><a href=\"2.htm\">二</a></td>\n</tr>\n"
       "</table>");

void expectBothRows(const RegexObject& regex) {
    ASSERT_EQ(regex.matchCount(), 2);
    EXPECT_EQ(groupsOf(regex, 1), (std::vector<std::string>{"1.htm", "one"}));
    EXPECT_EQ(groupsOf(regex, 2), (std::vector<std::string>{"2.htm", "二"}));
}

// Each allocation that compiling and running make is refused in turn. The
// create then says that memory ran out, in PCRE2's words, and keeps nothing:
// never a crash, never a run that passes for one without rows. Only the JIT's
// memory can be done without, as when the JIT is not there at all: the
// interpreter runs and finds the same rows.
TEST(RegexObject, AllocationThatFailsEndsTheCreateWithOutOfMemory) {
    RegexObject regex;
    const size_t before = regex.allocationCount();
    ASSERT_TRUE(regex.create(rowLike, smallPage));
    const size_t allocations = regex.allocationCount() - before;
    expectBothRows(regex);

    std::vector<bool> created;
    for (size_t n = 0; n < allocations; ++n) {
        regex.failAllocationAfter(n);
        created.push_back(regex.create(rowLike, smallPage));
        regex.failAllocationAfter(std::nullopt);
        if (created.back()) {
            expectNoFailure(regex);
            expectBothRows(regex);
        } else {
            EXPECT_EQ(regex.failure().kind, RegexFailureKind::outOfMemory) << n;
            EXPECT_THAT(regex.failure().words,
                        testing::AnyOf("no more memory", "failed to allocate heap memory"))
                << n;
            EXPECT_EQ(regex.failure().offset, std::nullopt) << n;
            expectEmptyAnswers(regex);
        }
    }
    // The first allocation is for compiling, the last for the run: neither can
    // be done without.
    ASSERT_FALSE(created.empty());
    EXPECT_FALSE(created.front());
    EXPECT_FALSE(created.back());

    ASSERT_TRUE(regex.create(rowLike, smallPage));
    expectNoFailure(regex);
    expectBothRows(regex);
}

}  // namespace
