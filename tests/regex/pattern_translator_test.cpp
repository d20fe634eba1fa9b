// The reading of classic-engine patterns (ECMAScript 3 and its Annex B) as
// PCRE2 patterns. Expected forms follow the PCRE2 pattern syntax: \x{h..} is a
// code point, \g{N} a back-reference, [] an empty class (never matches).
#include "regex/pattern_translator.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/codepage.h"

namespace {

std::string show(std::u16string_view s) {
    return wideToMultiByte(s, CodePage::Utf8);
}

struct TranslationCase {
    std::u16string_view pattern;
    std::u16string_view pcre2;
};

TEST(PatternTranslation, EscapesAndClassesBecomeTheirPcre2Form) {
    const TranslationCase cases[] = {
        {u"a\\v", u"a\\x{b}"},  // PCRE2's \v would be a class of vertical space
        {u"\\cJ", u"\\x{a}"},
        {u"\\c1", u"\\\\c1"},  // no control letter: a backslash, then "c"
        {u"\\x41\\x4g", u"Ax4g"},
        {u"\\u00e9\\u12", u"\u00e9u12"},
        {u"\\uD83D\\uDE00", u"\\x{1f600}"},  // an escaped surrogate pair is one character
        {u"\\uD800", u"[]"},                 // half a pair can never match
        {u"(a)\\1", u"(a)\\g{1}"},
        {u"\\1(a)", u"\\g{1}(a)"},
        {u"(a)\\2", u"(a)\\x{2}"},  // no group 2: legacy octal
        {u"(a)\\8", u"(a)8"},
        {u"(a)\\12", u"(a)\\x{a}"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\g{10}"},
        {u"\\0", u"\\x{0}"},
        {u"\\377\\400", u"\u00ff\\x{20}0"},  // three octal digits only up to \377
        {u"[\\b]", u"[\\x{8}]"},             // backspace inside a class
        {u"[\\B]", u"[B]"},
        {u"[[:alpha:]]",
         u"[\\[\\:alpha\\:]\\]"},  // no POSIX classes; the class ends at the first ]
        {u"[\\d-z]", u"[\\d\\-z]"},
        {u"[a-]", u"[a\\-]"},
        {u"[]a[^]", u"[]a[^]"},
        {u"[\\1]", u"[\\x{1}]"},
        {u"[\\uD800-\\uDFFF]", u"[]"},
        {u"[\\u0000-\\uFFFF]", u"[\\x{0}-\uD7FF\uE000-\uFFFF]"},
        {u"\\q\\e\\Q\\E\\K\\R\\z\\A\\p", u"qeQEKRzAp"},
        {u"a{,2}}]", u"a\\{\\,2\\}\\}\\]"},
        {u"a{2,3}?b*?c+?d??e{4}f{5,}", u"a{2,3}?b*?c+?d??e{4}f{5,}"},
        {u"(?:a)(?=b)(?!c)|^.$", u"(?:a)(?=b)(?!c)|^.$"},
        {u"\\b\\B\\d\\D\\s\\S\\w\\W", u"\\b\\B\\d\\D\\s\\S\\w\\W"},
        {u"\\/\\-\\.#", u"\\/\\-\\.\\#"},
        {u"\\f\\n\\r\\t", u"\\x{c}\\x{a}\\x{d}\\x{9}"},
        {u"", u""},
    };
    for (const TranslationCase& c : cases) {
        const auto t = translatePattern(c.pattern);
        const auto* translated = std::get_if<TranslatedPattern>(&t);
        ASSERT_NE(translated, nullptr) << show(c.pattern);
        EXPECT_EQ(show(translated->pcre2), show(c.pcre2)) << show(c.pattern);
    }
}

// PCRE2's texts for the same errors, so that the words do not depend on which
// of the two engines found the error.
constexpr std::string_view notAGroup = "unrecognized character after (? or (?-";
constexpr std::string_view nothingToRepeat = "quantifier does not follow a repeatable item";
constexpr std::string_view countsReversed = "numbers out of order in {} quantifier";
constexpr std::string_view rangeReversed = "range out of order in character class";
constexpr std::string_view endsInBackslash = "\\ at end of pattern";
constexpr std::string_view classLeftOpen = "missing terminating ] for character class";

struct RejectionCase {
    std::u16string_view pattern;
    std::string_view words;
    size_t offset;  // UTF-16 units: the offending character, or the end for what is left open
};

TEST(PatternTranslation, RejectsWhatTheClassicEngineRejects) {
    const RejectionCase cases[] = {
        {u"(?i)a", notAGroup, 2},
        {u"(?<n>a)", notAGroup, 2},
        {u"(?>a)", notAGroup, 2},
        {u"(?#c)", notAGroup, 2},
        {u"(?|a)", notAGroup, 2},
        {u"(?P<n>a)", notAGroup, 2},
        {u"(?", notAGroup, 2},
        {u"(*FAIL)", nothingToRepeat, 1},
        {u"(*UTF)a", nothingToRepeat, 1},
        {u"a*+", nothingToRepeat, 2},
        {u"a++", nothingToRepeat, 2},
        {u"a?+", nothingToRepeat, 2},
        {u"a{2}+", nothingToRepeat, 4},
        {u"a{2}{3}", nothingToRepeat, 4},
        {u"a**", nothingToRepeat, 2},
        {u"a???", nothingToRepeat, 3},  // "a??" is a lazy "a?"
        {u"*a", nothingToRepeat, 0},
        {u"^*", nothingToRepeat, 1},
        {u"\\b+", nothingToRepeat, 2},
        {u"(|?)", nothingToRepeat, 2},
        {u"{2}", nothingToRepeat, 0},
        {u"\\u4e2d*+", nothingToRepeat, 7},
        {u"a{3,2}", countsReversed, 1},
        {u"[z-a]", rangeReversed, 1},
        {u"[ab\\x41-\\x40]", rangeReversed, 3},
        {u"a\\", endsInBackslash, 2},
        {u"[a", classLeftOpen, 2},
        {u"[a\\]", classLeftOpen, 4},
    };
    for (const RejectionCase& c : cases) {
        const auto t = translatePattern(c.pattern);
        const auto* rejection = std::get_if<PatternRejection>(&t);
        ASSERT_NE(rejection, nullptr) << show(c.pattern);
        EXPECT_EQ(rejection->words, c.words) << show(c.pattern);
        EXPECT_EQ(rejection->offset, c.offset) << show(c.pattern);
    }
}

struct SourceCase {
    std::u16string_view pattern;
    std::vector<size_t> sources;  // for each unit of the PCRE2 form, and its end
};

// A unit written for a rewritten item leads back to the item's start; a unit of
// an item written as it was read leads to its own place.
TEST(PatternTranslation, SourceOffsetsLeadBackToTheClassicPattern) {
    const SourceCase cases[] = {
        {u"a\\x41(", {0, 1, 5, 6}},                                 // "aA("
        {u"a{2,3}", {0, 1, 2, 3, 4, 5, 6}},                         // as read
        {u"\\1(a)", {0, 0, 0, 0, 0, 2, 3, 4, 5}},                   // "\\g{1}(a)"
        {u"#\u4e2d", {0, 0, 1, 2}},                                 // "\\#" then the character
        {u"[^\\d]x", {0, 1, 2, 3, 4, 5, 6}},                        // a class written as read
        {u"[\\n]", {0, 0, 0, 0, 0, 0, 0, 4}},                       // "[\\x{a}]"
        {u"\\uD83D\\uDE00)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 13}},  // "\\x{1f600})"
        {u"", {0}},
    };
    for (const SourceCase& c : cases) {
        const auto t = translatePattern(c.pattern);
        const auto* translated = std::get_if<TranslatedPattern>(&t);
        ASSERT_NE(translated, nullptr) << show(c.pattern);
        EXPECT_EQ(translated->sourceOffsets, c.sources) << show(c.pattern);
    }
}

struct GroupCase {
    std::u16string_view pattern;
    uint32_t groups;
};

TEST(PatternTranslation, CountsCapturingGroupsOnly) {
    const GroupCase cases[] = {
        {u"(a)(?:b)(c)(?=(d))", 3},
        {u"\\(a\\)", 0},
        {u"[(](a)", 1},
        {u"[]](a)", 1},  // [] is a whole (empty) class, so ( opens a group
        {u"[^](a)", 1},
        {u"[\\]](a)", 1},
        {u"((a)|(b))", 3},
    };
    for (const GroupCase& c : cases) {
        EXPECT_EQ(countCapturingGroups(c.pattern), c.groups) << show(c.pattern);
        const auto t = translatePattern(c.pattern);
        const auto* translated = std::get_if<TranslatedPattern>(&t);
        ASSERT_NE(translated, nullptr) << show(c.pattern);
        EXPECT_EQ(translated->groupCount, c.groups) << show(c.pattern);
    }
}

}  // namespace
