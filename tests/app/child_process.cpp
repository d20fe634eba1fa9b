#include "tests/app/child_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>

ChildRun runChild(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    const auto start = std::chrono::steady_clock::now();
    child.start(program, arguments);
    ChildRun run;
    run.finished = child.waitForFinished(60'000);
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (!run.finished) child.kill();
    child.waitForFinished();
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput().toStdString();
    for (const QByteArray& line : QByteArray::fromStdString(run.output).split('\n'))
        if (!line.isEmpty()) run.lines.push_back(line.toStdString());
    run.errors = child.readAllStandardError().toStdString();
    return run;
}

QProcessEnvironment childEnvironment(const QTemporaryDir& home, const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy", "https_proxy",
          "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    // Private to the user, as Qt wants it; Qt warns on stderr without one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}

void writeSettings(const QTemporaryDir& home, const std::string& lines) {
    const QString folder = home.filePath(QStringLiteral("config/vantrel"));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/vantrel.conf"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::fromStdString(lines));
}
