// Program text meets Qt's Unicode through these conversions and nowhere else.
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString toQString(std::string_view text);
std::string toProgramText(std::u16string_view text);
std::string toProgramText(const QString& text);
// A UTF-8 source literal as program text, for literals that routines hand to
// the toolkit operations (the window's own captions stay QString).
std::string programText(std::u8string_view utf8);
// A library's or a tool's own words (program text), quoted after the
// program's Chinese sentence: "。技术细节：“" + words + "”".
std::string technicalDetail(std::string_view words);
