// A failed check shows Qt's strings and program text as the characters they
// hold, on one line; program text compares byte for byte.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "tests/readable_text.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::string_literals;

// One printed value and the string it must equal; what names the case, because every case goes
// through the same EXPECT_EQ.
struct PrintCase {
    const char* what;
    std::string printed;
    std::string want;
};

// PrintToString runs while the array is built, so the loop below only compares. An expected string
// escapes newline, tab, escape, the zero character and the bidirectional override, so each printed
// value stays on one line and shows its characters.
TEST(ReadableText, QtStringsPrintAsTheirCharacters) {
    const PrintCase cases[] = {
        {"Chinese", testing::PrintToString(u"采集失败"_s), "\"采集失败\""},
        {"beyond the BMP", testing::PrintToString(u"磁力 😀"_s), "\"磁力 😀\""},
        {"controls stay on the line", testing::PrintToString(u"失败\n原因\t\x1b[31m\0"_s),
         "\"失败\\n原因\\t\\x1b[31m\\x00\""},
        {"a bidirectional override", testing::PrintToString(u"exe.\u202Etxt"_s),
         "\"exe.\\u202etxt\""},
        {"the empty text", testing::PrintToString(QString()), "\"\""},
        {"a list, through each string",
         testing::PrintToString(QStringList{u"迅雷下载"_s, u"复制下载地址"_s}),
         "{ \"迅雷下载\", \"复制下载地址\" }"},
    };
    for (const PrintCase& c : cases) {
        // Names the case in any failure, since every case fails at the same line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.printed, c.want);
    }
}

// Program text prints as its escaped bytes, then "as text" and the characters they read as. A
// printable byte after an escape appears as itself, as in \x949. Plain ASCII prints once, because
// both forms would be equal.
TEST(ReadableText, ProgramTextPrintsItsBytesAndWhatTheyRead) {
    const PrintCase cases[] = {
        {"Chinese", testing::PrintToString(asProgramText("\xB2\xC9\xBC\xAF\xCA\xA7\xB0\xDC")),
         "\"\\xb2\\xc9\\xbc\\xaf\\xca\\xa7\\xb0\\xdc\" as text \"采集失败\""},
        // Read as UTF-8, these bytes would be two other characters.
        {"pairs that are valid UTF-8 too",
         testing::PrintToString(asProgramText("\xD7\xB4\xCC\xAC")),
         "\"\\xd7\\xb4\\xcc\\xac\" as text \"状态\""},
        {"a four-byte character", testing::PrintToString(asProgramText("\x94\x39\xFC\x36")),
         "\"\\x949\\xfc6\" as text \"😀\""},
        {"controls stay on the line", testing::PrintToString(asProgramText("\xB2\xC9\n\t\x1b")),
         "\"\\xb2\\xc9\\n\\t\\x1b\" as text \"采\\n\\t\\x1b\""},
        {"the text ends at its first zero byte",
         testing::PrintToString(asProgramText("ab\0\xC0\xCF"s)),
         "\"ab\\x00\\xc0\\xcf\" as text \"ab\""},
        {"a byte that reads as no character", testing::PrintToString(asProgramText("a\x80")),
         "\"a\\x80\" as text \"a\uFFFD\""},
        {"plain ASCII once", testing::PrintToString(asProgramText("magnet:?xt=urn:btih:0123")),
         "\"magnet:?xt=urn:btih:0123\""},
        {"the empty text", testing::PrintToString(asProgramText("")), "\"\""},
    };
    // Same loop as above, so a failure names its case.
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.printed, c.want);
    }
}

// Bytes the program would read alike still differ.
TEST(ReadableText, ProgramTextComparesEveryByte) {
    EXPECT_EQ(asProgramText("\xC0\xCF"), asProgramText("\xC0\xCF"));
    // The s suffix keeps the zero byte in the std::string, so the bytes after it still take part
    // in the comparison.
    EXPECT_NE(asProgramText("ab\0x"s), asProgramText("ab\0y"s));
    // A trailing zero byte is enough to make two texts differ.
    EXPECT_NE(asProgramText("ab"), asProgramText("ab\0"s));
    EXPECT_NE(asProgramText("\x80"), asProgramText("\xFF"));
}

// The printers are the ones a failed comparison uses.
TEST(ReadableText, AFailedComparisonShowsTheText) {
    // EXPECT_NONFATAL_FAILURE passes only if the inner check fails and its message contains the
    // given piece. "Which is:" is where gtest writes the printed second argument, so this checks
    // the printers below as a failed EXPECT_EQ uses them.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(u"采集失败"_s, u"采集成功"_s), "Which is: \"采集成功\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(asProgramText("\xB2\xC9"), asProgramText("\xCA\xA7")),
                            "Which is: \"\\xca\\xa7\" as text \"失\"");
}

}  // namespace
