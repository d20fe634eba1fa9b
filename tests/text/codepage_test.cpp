// Expected bytes come from the Unicode standard's tables and from an
// independent GB18030 encoder (Python's codec), never from this code.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/bytes.h"
#include "tests/readable_text.h"
#include "text/codepage.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string want;
};

const Utf8Case utf8Cases[] = {
    {"empty", "", u""},
    {"ascii", "abc <tr>", u"abc <tr>"},
    {"two Chinese characters", bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}), u"\u4E2D\u6587"},
    {"emoji becomes a surrogate pair", bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
    {"bytes after a zero byte are ignored", std::string("ab\0cd", 5), u"ab"},
    // The Unicode standard's own example of maximal subparts (table 3-8).
    {"standard example",
     bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64}),
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"overlong slash", bytes({0xC0, 0xAF}), u"\uFFFD\uFFFD"},
    {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong three-byte", bytes({0xE0, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
    {"truncated at the end", bytes({0x41, 0xF0, 0x9F, 0x98}), u"A\uFFFD"},
    {"lone continuation before ASCII", bytes({0x80, 0x41}), u"\uFFFDA"},
    {"invalid lead bytes", bytes({0xFE, 0xFF, 0xF5}), u"\uFFFD\uFFFD\uFFFD"},
    {"broken sequence resumes at the breaking byte", bytes({0xE4, 0xB8, 0xE4, 0xB8, 0xAD}),
     u"\uFFFD\u4E2D"},
    {"three bytes cut short by ASCII or by the end", bytes({0xE4, 0xB8, 0x41, 0xEF, 0xBF}),
     u"\uFFFDA\uFFFD"},
    {"three-byte characters at both ends of their range",
     bytes({0xE0, 0xA0, 0x80, 0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xEF, 0xBF, 0xBF}),
     u"\u0800\uD7FF\uE000\uFFFF"},
    {"long ASCII run around a character",
     std::string(40, 'x') + bytes({0xE4, 0xB8, 0xAD}) + std::string(17, 'y'),
     std::u16string(40, u'x') + u"\u4E2D" + std::u16string(17, u'y')},
};

TEST(MultiByteToWide, DecodesUtf8AndReplacesEachMaximalInvalidSubpart) {
    for (const auto& c : utf8Cases) {
        EXPECT_EQ(multiByteToWide(c.utf8), c.want) << c.name;
    }
}

// The page decoder goes straight from UTF-8 to the code page; it must give
// what the two steps through UTF-16 give.
TEST(Utf8ToGbk, OnePassEqualsTheTwoSteps) {
    for (const auto& c : utf8Cases) {
        EXPECT_EQ(asProgramText(utf8ToGbk(c.utf8)), asProgramText(wideToMultiByte(c.want)))
            << c.name;
    }
}

// A page is decoded a block at a time. Characters and broken sequences that
// straddle a block's end, wherever they fall, decode as they do anywhere else.
TEST(MultiByteToWide, SequencesAcrossTheDecodersBlocksDecodeWhole) {
    const std::string tail = bytes({0xF0, 0x9F, 0x98, 0x80, 0xE4, 0xB8, 0xAD, 0xE4, 0xB8}) + "A";
    const std::u16string tailUnits = u"\U0001F600\u4E2D\uFFFDA";
    for (const size_t blockEnd : {size_t{16} << 10, size_t{32} << 10}) {
        for (size_t before = 0; before <= 10; ++before) {
            const size_t ascii = blockEnd - before;
            SCOPED_TRACE(testing::Message() << ascii << " ASCII bytes first");
            const std::string page = std::string(ascii, 'x') + tail + std::string(20, 'y');
            const std::u16string want =
                std::u16string(ascii, u'x') + tailUnits + std::u16string(20, u'y');
            EXPECT_EQ(multiByteToWide(page), want);
            EXPECT_EQ(utf8ToProgramTextUnits(page), want);
        }
    }
}

struct EncodeCase {
    const char* name;
    std::string utf8;
    std::string wantProgramText;
};

TEST(Utf8ToGbk, GivesTheKnownCodePageBytes) {
    const EncodeCase cases[] = {
        {"empty", "", ""},
        {"Chinese", bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}), bytes({0xD6, 0xD0, 0xCE, 0xC4})},
        {"markup passes unchanged", "<td><a href=\"/bt/1.htm\">x</a></td>\n",
         "<td><a href=\"/bt/1.htm\">x</a></td>\n"},
        {"traditional characters", bytes({0xE7, 0xB9, 0x81, 0xE9, 0xAB, 0x94}),
         bytes({0xB7, 0xB1, 0xF3, 0x77})},
        {"Korean kept as four-byte sequences", bytes({0xED, 0x95, 0x9C, 0xEA, 0xB5, 0xAD}),
         bytes({0x83, 0x36, 0x84, 0x33, 0x82, 0x37, 0xF4, 0x30})},
        {"emoji kept", bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0x94, 0x39, 0xFC, 0x36})},
        {"Latin letters", bytes({0xC3, 0x9F, 0xC3, 0xA9}),
         bytes({0x81, 0x30, 0x89, 0x38, 0xA8, 0xA6})},
        {"invalid byte becomes U+FFFD, neighbours kept", bytes({0x61, 0xFF, 0xE4, 0xB8, 0xAD}),
         "a" + bytes({0x84, 0x31, 0xA4, 0x37, 0xD6, 0xD0})},
        {"cut at the first zero byte", std::string("ab\0\xE4\xB8\xAD", 6), "ab"},
        // Found by fuzzing: glibc's GB18030 has no code for U+E78D (nor for 23
        // other private-use characters whose GB18030-2005 codes now name other
        // characters); iconv(1) refuses it too.
        {"private-use character without a code becomes '?'", bytes({0x61, 0xEE, 0x9E, 0x8D, 0x62}),
         "a?b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asProgramText(utf8ToGbk(c.utf8)), asProgramText(c.wantProgramText)) << c.name;
    }
}

// A page decoded in one pass gives the units its program text decodes to: a
// character without a code is '?' in both, a broken sequence U+FFFD.
TEST(Utf8ToProgramTextUnits, AreTheUnitsOfTheProgramText) {
    const auto throughProgramText = [](const std::string& page) {
        return multiByteToWide(utf8ToGbk(page), CodePage::Gb18030);
    };
    for (const auto& c : utf8Cases)
        EXPECT_EQ(utf8ToProgramTextUnits(c.utf8), throughProgramText(c.utf8)) << c.name;
    EXPECT_EQ(utf8ToProgramTextUnits(bytes({0x61, 0xEE, 0x9E, 0x8D, 0x62})), u"a?b");
    // Every character, one at a time.
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (isSurrogate(cp)) continue;
        std::string page;
        appendUtf8(cp, page);
        ASSERT_EQ(utf8ToProgramTextUnits(page), throughProgramText(page))
            << "U+" << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(Utf8ToGbk, LargeAsciiPageKeepsItsSizeWithNoTrailingFill) {
    const std::string page(100000, 'x');
    const std::u16string wide = multiByteToWide(page);
    EXPECT_EQ(wide.size(), 100000u);  // 200 002 bytes with the terminating zero unit
    const std::string text = utf8ToGbk(page);
    EXPECT_EQ(asProgramText(text), asProgramText(page));
}

TEST(WideToMultiByte, UnencodableUnitBecomesQuestionMark) {
    EXPECT_EQ(asProgramText(wideToMultiByte(u"a\xD800"
                                            u"b")),
              asProgramText("a?b"));
    EXPECT_EQ(asProgramText(wideToMultiByte(u"a\xDC00")), asProgramText("a?"));
    EXPECT_EQ(asProgramText(wideToMultiByte(std::u16string(u"ab\0cd", 5))), asProgramText("ab"));
}

// The row search appends every text of a page to one buffer: a text lands
// after what the buffer holds, and a long Chinese one grows the buffer by its
// own share only, not by the size of all that came before it.
TEST(AppendWideAsMultiByte, AppendsToWhatTheBufferHolds) {
    for (const auto& c : utf8Cases) {
        std::string out = "kept";
        appendWideAsMultiByte(c.want, out);
        EXPECT_EQ(asProgramText(out), asProgramText("kept" + wideToMultiByte(c.want))) << c.name;
    }
    const std::u16string chinese(300, u'\u4E2D');
    std::string out;
    out.reserve(size_t{2} << 20);
    out.assign(size_t{1} << 20, 'x');
    const size_t room = out.capacity();
    appendWideAsMultiByte(chinese, out);
    EXPECT_EQ(out.size(), (size_t{1} << 20) + 600);
    EXPECT_EQ(out.substr(out.size() - 2), bytes({0xD6, 0xD0}));
    EXPECT_EQ(out.capacity(), room);
}

TEST(ProgramText, DecodesCodePageBytesAndMarksBrokenOnes) {
    EXPECT_EQ(multiByteToWide(bytes({0xD6, 0xD0, 0x41}), CodePage::Gb18030), u"\u4E2DA");
    EXPECT_EQ(multiByteToWide(bytes({0x94, 0x39, 0xFC, 0x36}), CodePage::Gb18030), u"\U0001F600");
    EXPECT_EQ(multiByteToWide(bytes({0x80, 0x41, 0xD6}), CodePage::Gb18030), u"\uFFFDA\uFFFD");
    EXPECT_EQ(gbkToUtf8(bytes({0xD6, 0xD0, 0xCE, 0xC4})),
              bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}));
}

struct LengthCase {
    std::string bytes;
    size_t length;
};

TEST(Gb18030Structure, CharacterLength) {
    const LengthCase cases[] = {
        {"A", 1},
        {bytes({0xD6, 0xD0}), 2},
        {bytes({0x81, 0x30, 0x89, 0x38}), 4},
        {bytes({0x94, 0x39, 0xFC, 0x36}), 4},
        {bytes({0x81}), 1},
        {bytes({0x81, 0x30, 0x89}), 1},
        {bytes({0x80, 0x41}), 1},
    };
    for (const auto& c : cases) {
        const auto* s = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(gb18030CharLength(s, c.bytes.size()), c.length) << c.bytes.size();
    }
}

}  // namespace
