// How a failed check prints the texts the tests compare: Qt's strings and
// program text show as the characters they hold, on one line, with every
// control escaped as the program's own diagnostics escape it.
//
// GoogleTest prints a QString as a list of two-byte objects and program text
// (code-page bytes in a std::string) as hex escapes only. A test program
// includes this header wherever it compares either, through the fixture its
// tests share where there is one: GoogleTest's printer for a type is made once
// a program, so every file of it must see the same printers.
#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/diagnostic_text.h"

// Found by argument-dependent lookup, as GoogleTest looks for a printer; a
// QStringList prints through it as a list.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << escapedText(text.toStdString()) << '"';
}

// Program text to compare and print: equal when the bytes are, zero bytes and
// all; printed as its bytes and, when that reads otherwise, as the text the
// program reads from them.
struct ProgramTextBytes {
    std::string bytes;

    friend bool operator==(const ProgramTextBytes&, const ProgramTextBytes&) = default;
};

inline ProgramTextBytes asProgramText(std::string_view bytes) {
    return ProgramTextBytes{std::string(bytes)};
}

inline void PrintTo(const ProgramTextBytes& text, std::ostream* os) {
    // Byte by byte: a code-page pair that happens to be valid UTF-8 must not
    // print as some other character.
    std::string bytes;
    for (const char byte : text.bytes) appendEscapedText(bytes, std::string_view(&byte, 1));
    const std::string read = escapedText(gbkToUtf8(text.bytes));
    *os << '"' << bytes << '"';
    if (read != bytes) *os << " as text \"" << read << '"';
}
