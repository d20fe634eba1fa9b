// A screen of a chosen size for Qt's offscreen platform, which reads its
// screens from a configuration file named in the platform's name. Whole in
// this header, so that every program built with the GUI tests' main has it.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

class OffscreenScreen {
public:
    explicit OffscreenScreen(QSize size) {
        const QJsonObject screen{
            {QStringLiteral("name"), QStringLiteral("screen")},
            {QStringLiteral("x"), 0},
            {QStringLiteral("y"), 0},
            {QStringLiteral("width"), size.width()},
            {QStringLiteral("height"), size.height()},
            {QStringLiteral("logicalDpi"), 96},
            {QStringLiteral("logicalBaseDpi"), 96},
        };
        const QJsonObject config{{QStringLiteral("screens"), QJsonArray{screen}}};
        QFile file(configPath());
        if (!folder_.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(config).toJson()) < 0) {
            std::cerr << "cannot write the offscreen platform's screen configuration\n";
            std::abort();
        }
    }

    // The value for QT_QPA_PLATFORM that gives the one screen; valid while
    // this object lives.
    QString platform() const { return QStringLiteral("offscreen:configfile=") + configPath(); }

private:
    QString configPath() const { return folder_.filePath(QStringLiteral("screens.json")); }

    QTemporaryDir folder_;
};
