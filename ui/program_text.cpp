/*
 * Converts between program text and Qt's UTF-16 strings: incoming bytes are decoded as GB18030
 * into UTF-16 units, outgoing UTF-16 goes through wideToMultiByte, and UTF-8 literals through
 * utf8ToGbk.
 */
#include "ui/program_text.h"

#include <QStringView>

#include "text/codepage.h"
#include "text/gb18030.h"

QString toQString(std::string_view text) {
    std::u16string units;
    appendGb18030AsUtf16(textBytes(text), units);
    return QString::fromStdU16String(units);
}

std::string toProgramText(std::u16string_view text) {
    return wideToMultiByte(text);
}

std::string toProgramText(const QString& text) {
    const QStringView units(text);
    return toProgramText(std::u16string_view(units.utf16(), size_t(units.size())));
}

std::string programText(std::u8string_view utf8) {
    // The same bytes, seen as char for utf8ToGbk.
    return utf8ToGbk({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
}

std::string technicalDetail(std::string_view words) {
    return programText(u8"。技术细节：“") + std::string(words) + programText(u8"”");
}
