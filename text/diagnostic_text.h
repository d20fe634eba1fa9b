// Text from outside the program (an argument, a file name, a page's field, a
// server's or a library's words) made safe to show on a terminal or in a
// message box: nothing in it can move the cursor, retitle the terminal, add a
// line or a column, or turn the text around it. The one escaper of the
// programs' diagnostics and of vantrel-scan's row fields.
#pragma once

#include <string>
#include <string_view>

// Appends `text` (UTF-8, or what claims to be) to `out` with every character
// that changes how the text around it is read (isUnsafeCharacter), the
// backslash and every invalid byte escaped, in lower-case hexadecimal:
//   backslash, tab, line feed, carriage return       \\ \t \n \r
//   the other C0 controls and DEL                    \xHH
//   C1 controls, bidirectional controls and marks    \uHHHH
//   each byte of an invalid UTF-8 sequence           \xHH (80..ff: never a control)
// Every other character is written as its own bytes, so Chinese and any other
// script read as they are, and the escaped form reads back to one text only.
void appendEscapedText(std::string& out, std::string_view text);

// `text` escaped as appendEscapedText writes it.
std::string escapedText(std::string_view text);
