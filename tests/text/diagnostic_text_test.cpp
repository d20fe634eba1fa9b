// Outside text escaped for a terminal or a message box: what could steer a
// terminal or turn the text around it is shown, everything else reads as it is.
#include <gtest/gtest.h>

#include <string>

#include "text/diagnostic_text.h"

namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(DiagnosticText, EscapesWhatCouldSteerATerminal) {
    const EscapeCase cases[] = {
        {"an ESC sequence", "a\x1b[31mred\x1b[0m", "a\\x1b[31mred\\x1b[0m"},
        {"an OSC title sequence", "x\x1b]0;pwned\x07.html", "x\\x1b]0;pwned\\x07.html"},
        {"tab, line feed, carriage return, NUL, DEL", "a\tb\nc\rd\0e\x7f"s,
         "a\\tb\\nc\\rd\\x00e\\x7f"},
        {"the bidirectional override RLO", "exe.\u202Etxt", "exe.\\u202etxt"},
        {"every bidirectional control and mark",
         "\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
         "\\u061c\\u200e\\u200f\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069"},
        {"C1 controls (CSI, OSC, NEL)", "\u009B31m\u009D\u0085\u0080\u009F",
         "\\u009b31m\\u009d\\u0085\\u0080\\u009f"},
        {"invalid UTF-8 bytes",
         "a\xFF\xFE"
         "b",
         "a\\xff\\xfeb"},
        {"a lone trail byte that would be CSI in an 8-bit terminal",
         "\x9b"
         "31m",
         "\\x9b31m"},
        {"a cut sequence", "\xE4\xB8", "\\xe4\\xb8"},
        {"an overlong '/'", "\xC0\xAF and \xE0\x80\xAF", "\\xc0\\xaf and \\xe0\\x80\\xaf"},
        {"a surrogate encoded in UTF-8", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // Broken pieces on either side of an escape never join into a C1 control.
        {"a broken lead before a trail byte", "\xC2\x1b\x85", "\\xc2\\x1b\\x85"},
        {"the backslash, so that an escape reads back to one text", "a\\x1b\\u202e",
         "a\\\\x1b\\\\u202e"},
        {"a good Chinese string", "老炮儿 中文名称.mkv", "老炮儿 中文名称.mkv"},
        {"other scripts and their neighbours of the controls",
         "한국어 😀 \u00A0\u200D\u2010\u202F\u2065\u206A\uFEFF",
         "한국어 😀 \u00A0\u200D\u2010\u202F\u2065\u206A\uFEFF"},
        {"U+FFFD written whole", "\uFFFD", "\uFFFD"},
        {"nothing", "", ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapedText(c.text), c.shown);
    }
}

// Appends after what `out` holds, and a long plain run goes out whole.
TEST(DiagnosticText, AppendsAfterWhatIsThere) {
    std::string out = "vantrel: ";
    const std::string plain(100'000, 'p');
    appendEscapedText(out, plain + "\x1b" + plain);
    EXPECT_EQ(out, "vantrel: " + plain + "\\x1b" + plain);
}

}  // namespace
