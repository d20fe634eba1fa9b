// Conversions between the code page, UTF-16 and UTF-8.
//
// The project's own words, used without redefinition everywhere else:
//
// code page      The byte encoding the program keeps its texts in: GB18030
//                (programCodePage below), a superset of code page 936.
// program text   A std::string of code-page bytes. Like a C string, only the
//                bytes before its first zero byte count (textBytes); every
//                function that takes program text cuts there. "A text" is short
//                for it.
// page           A fetched result page: UTF-8 as the site sends it, program
//                text once decoded.
// row            One result of a page, as the row pattern captures it: one line
//                of the result list.
// unit           A UTF-16 code unit; the regex engine counts offsets in units,
//                RegexObject reports them in bytes of program text.
// classic engine The scripting regex engine whose pattern dialect (ECMAScript 3
//                with its web-compatibility extensions) the program's patterns
//                are written in; regex/ translates them for PCRE2.
// run            One RegexObject::create: a pattern compiled and every search
//                of it over one subject.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class CodePage { Utf8, Gb18030 };

// GB18030 can hold every Unicode character, so names and links survive the
// trip through program text.
inline constexpr CodePage programCodePage = CodePage::Gb18030;

// The bytes of `text` before its first zero byte.
std::string_view textBytes(std::string_view text);

// Decodes `text` (up to its first zero byte) into UTF-16; decoding goes on past
// bad input. In UTF-8 every maximal invalid subpart becomes one U+FFFD; in the
// code page every byte that starts no decodable character does.
std::u16string multiByteToWide(std::string_view text, CodePage codePage = CodePage::Utf8);

// Encodes `wide` (up to its first zero unit) into `codePage`. A lone
// surrogate, which neither can hold, becomes '?' in the code page and U+FFFD
// in UTF-8.
std::string wideToMultiByte(std::u16string_view wide, CodePage codePage = programCodePage);
// Appends what wideToMultiByte gives to `out`, for callers that keep many texts in one buffer.
void appendWideAsMultiByte(std::u16string_view wide, std::string& out,
                           CodePage codePage = programCodePage);

// A fetched page to program text.
std::string utf8ToGbk(std::string_view utf8);

// A fetched page as the units of its program text, in one pass and without
// the program text between: multiByteToWide(utf8ToGbk(utf8), programCodePage).
std::u16string utf8ToProgramTextUnits(std::string_view utf8);

// Program text to UTF-8, for output that leaves the program (terminal, files).
std::string gbkToUtf8(std::string_view text);

// Program text to UTF-8 through iconv, all or nothing: empty optional when any
// byte sequence is not valid in the code page. Unlike the functions above it
// takes every byte it is given, zero bytes included; its callers cut.
std::optional<std::string> programTextToUtf8Strict(std::string_view text);
