#include "ui/program_text.h"

#include "text/ascii_runs.h"
#include "text/codepage.h"

QString toQString(std::string_view text) {
    // Most cells of a list (numbers, times, sizes, links) are ASCII, which
    // reads the same in every code page: Qt widens it in one step.
    const std::string_view bytes = textBytes(text);
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
    if (asciiRunEnd(start, 0, bytes.size()) == bytes.size())
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return QString::fromStdU16String(multiByteToWide(bytes, CodePage::Gb18030));
}

std::string toProgramText(const QString& text) {
    return wideToMultiByte(text.toStdU16String());
}

std::string programText(std::u8string_view utf8) {
    return utf8ToGbk({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
}

std::string technicalDetail(std::string_view words) {
    return programText(u8"。技术细节：“") + std::string(words) + programText(u8"”");
}
