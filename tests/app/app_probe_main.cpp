// The program as main() runs it (appMain, then the network clean-up), with
// one scripted step once the window is up, for tests that need the whole
// process: its exit code, the locale its environment gives it, the site its
// command line and settings file name.
//
//   vantrel_app_probe collect [OPTIONS]   collects, prints, closes the window
//   vantrel_app_probe close-mid-request [OPTIONS]
//                                          closes the window while the collect waits
//   vantrel_app_probe toolkit-texts [OPTIONS]
//                                          prints the entries of the keyword box's
//                                          own context menu, one a line, closes
//                                          the window
//   vantrel_app_probe progress [OPTIONS]  collects, printing each status text a
//                                          screen reader heard meanwhile
//                                          ("heard: "), then the status line
//                                          ("final: ") and its detail ("detail: ")
//
// OPTIONS are the program's own command line. With VANTREL_PROBE_CA_FILE set,
// https trusts the certificate authority in that file as well.
//
// After the collect it prints, one per line, as UTF-8: the status line, the
// elapsed message for 16 ms, and 0.016 as the C library's locale writes it.
#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "net/fetch_url.h"
#include "search/search_commands.h"
#include "text/codepage.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

namespace {

std::string script;

// Qt's own texts, as the user sees them on a right click in the keyword box.
void printToolkitTexts(MainWindow& window) {
    const std::unique_ptr<QMenu> menu(window.搜索编辑框->createStandardContextMenu());
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) std::printf("%s\n", action->text().toStdString().c_str());
    std::fflush(stdout);
}

// Collects while listening to the status line as a screen reader does, and
// prints each text it heard during the wait, then what stays afterwards.
void printStatusDuringCollect(MainWindow& window) {
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window.标签2);
    std::vector<std::string> heard;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &window, [&] {
        const std::string name = status->text(QAccessible::Name).toStdString();
        if (heard.empty() || heard.back() != name) heard.push_back(name);
    });
    sample.start(50);
    window.采集按钮->click();
    sample.stop();
    for (const std::string& name : heard) std::printf("heard: %s\n", name.c_str());
    std::printf("final: %s\ndetail: %s\n", window.标签2->text().toStdString().c_str(),
                window.标签2->toolTip().toStdString().c_str());
    std::fflush(stdout);
}

void runScript() {
    MainWindow& window = mainWindow();
    if (script == "toolkit-texts" || script == "progress") {
        if (script == "toolkit-texts") printToolkitTexts(window);
        if (script == "progress") printStatusDuringCollect(window);
        window.close();
        return;
    }
    if (script == "close-mid-request")
        QTimer::singleShot(300, &window, [&window] { window.close(); });
    window.采集按钮->click();
    char localeDecimal[32];
    std::snprintf(localeDecimal, sizeof localeDecimal, "%.3f", 0.016);
    std::printf("%s\n%s\n%s\n", window.标签2->text().toStdString().c_str(),
                gbkToUtf8(elapsedMessage(1000, 1016)).c_str(), localeDecimal);
    std::fflush(stdout);
    if (script == "collect") window.close();
}

// Runs as QApplication is made inside appMain, so the step waits for the
// message loop, by when the window is loaded.
void scheduleScript() {
    QTimer::singleShot(0, qApp, runScript);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleScript)

int main(int argc, char** argv) {
    script = argc >= 2 ? argv[1] : "";
    if (script != "collect" && script != "close-mid-request" && script != "toolkit-texts" &&
        script != "progress") {
        std::fprintf(stderr,
                     "usage: %s collect|close-mid-request|toolkit-texts|progress [OPTIONS]\n",
                     argv[0]);
        return 2;
    }
    if (const char* caFile = std::getenv("VANTREL_PROBE_CA_FILE")) setTrustedCaFile(caFile);
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int appArgc = static_cast<int>(arguments.size()) - 1;
    const int exitCode = appMain(appArgc, arguments.data());
    cleanupNetwork();
    return exitCode;
}
