// Qt's English texts and what Debian's qtbase_zh_CN.qm (package
// qt6-translations-l10n) makes of them, read from the catalogue with lconvert:
// the context menu of a line edit (context QLineEdit) and standard buttons
// (QPlatformTheme, and QGnomeTheme for a desktop that picks that theme).
#pragma once

#include <QString>
#include <QStringList>

#include <map>

inline const std::map<QString, QString> qtChineseTexts = {
    {QStringLiteral("&Undo"), QStringLiteral("撤消(&U)")},
    {QStringLiteral("&Redo"), QStringLiteral("重做(&R)")},
    {QStringLiteral("Cu&t"), QStringLiteral("剪切(&T)")},
    {QStringLiteral("&Copy"), QStringLiteral("复制(&C)")},
    {QStringLiteral("&Paste"), QStringLiteral("粘贴(&P)")},
    {QStringLiteral("Delete"), QStringLiteral("删除")},
    {QStringLiteral("Select All"), QStringLiteral("全选")},
    {QStringLiteral("OK"), QStringLiteral("确定")},
    {QStringLiteral("&OK"), QStringLiteral("确定(&O)")},
    {QStringLiteral("Cancel"), QStringLiteral("取消")},
    {QStringLiteral("&Cancel"), QStringLiteral("取消(&C)")},
    {QStringLiteral("&Yes"), QStringLiteral("是(&Y)")},
    {QStringLiteral("&No"), QStringLiteral("否(&N)")},
};

// A menu entry's text without the shortcut Qt appends after a tab.
inline QString withoutShortcut(const QString& text) {
    return text.section(QLatin1Char('\t'), 0, 0);
}
