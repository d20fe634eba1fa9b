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
//   vantrel_app_probe site-dialog [OPTIONS]
//                                          waits for the site dialog over the
//                                          window and prints what it shows
//                                          ("title: ", "note: ", "note lines: ", "site: ",
//                                          "refusal: ", "described: "); types
//                                          VANTREL_PROBE_SITE in it and confirms
//                                          when that is set ("closed: yes|no",
//                                          "status: "), else cancels; then
//                                          prints "window: usable" when the
//                                          window is shown and takes input,
//                                          and closes it
//
// OPTIONS are the program's own command line. With VANTREL_PROBE_CA_FILE set,
// https trusts the certificate authority in that file as well.
//
// After the collect it prints, one per line, as UTF-8: the status line, the
// elapsed message for 16 ms, and 0.016 as the C library's locale writes it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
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
#include "ui/site_dialog.h"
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

void printLine(const char* name, const QString& text) {
    std::printf("%s: %s\n", name, text.toStdString().c_str());
}

// Shows what the dialog says, then confirms a site or cancels.
void answerSiteDialog(MainWindow& window, SiteDialog& dialog) {
    printLine("title", dialog.windowTitle());
    if (dialog.noteLabel->isVisible()) {
        printLine("note", dialog.noteLabel->text());
        const int lines =
            dialog.noteLabel->height() / dialog.noteLabel->fontMetrics().lineSpacing();
        printLine("note lines", QString::number(lines));
    }
    printLine("site", dialog.siteBox->text());
    if (dialog.refusalLabel->isVisible()) printLine("refusal", dialog.refusalLabel->text());
    printLine("described", dialog.siteBox->accessibleDescription());
    if (const char* site = std::getenv("VANTREL_PROBE_SITE")) {
        dialog.siteBox->setText(QString::fromUtf8(site));
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
        printLine("closed", dialog.isVisible() ? QStringLiteral("no") : QStringLiteral("yes"));
        printLine("status", window.标签2->text());
    }
    if (dialog.isVisible()) dialog.reject();
}

// Waits for the site dialog the start opens, by looking at each turn of the
// message loop; the dialog's own loop runs the turns once it is open.
void waitForSiteDialog(MainWindow& window) {
    auto* look = new QTimer(&window);
    QObject::connect(look, &QTimer::timeout, &window, [look, &window] {
        auto* dialog = qobject_cast<SiteDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        look->stop();
        answerSiteDialog(window, *dialog);
        const bool usable = window.isVisible() && window.isEnabled() &&
                            QApplication::activeModalWidget() == nullptr;
        printLine("window", usable ? QStringLiteral("usable") : QStringLiteral("blocked"));
        std::fflush(stdout);
        // Once the dialog's own loop has ended.
        QTimer::singleShot(0, &window, &QWidget::close);
    });
    look->start(0);
}

void runScript() {
    MainWindow& window = mainWindow();
    if (script == "site-dialog") {
        waitForSiteDialog(window);
        return;
    }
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
        script != "progress" && script != "site-dialog") {
        std::fprintf(stderr,
                     "usage: %s collect|close-mid-request|toolkit-texts|progress|site-dialog "
                     "[OPTIONS]\n",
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
