// The whole program in a process of its own (vantrel_app_probe): what only a
// process shows, its exit code and the locale its environment sets.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/child_process.h"
#include "tests/app/qt_chinese_texts.h"
#include "tests/net/http_server.h"
#include "tools/demo-site/demo_pages.h"

namespace {

using namespace std::chrono_literals;

ChildRun runProbe(const std::string& site, const char* script,
                  const QProcessEnvironment& environment) {
    return runChild(
        QStringLiteral(VANTREL_APP_PROBE),
        {QString::fromLatin1(script), QStringLiteral("--site"), QString::fromStdString(site)},
        environment);
}

QProcessEnvironment offscreenEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

std::string siteOf(const HttpServer& server) {
    return server.url("");
}

// Closing the window while a request that would never end runs: the request
// is cancelled, the command ends, the window closes and the program exits
// cleanly, long before any network bound would have ended the request.
TEST(AppProcess, ClosingDuringARequestExitsWithCodeZero) {
    std::mutex mutex;
    std::condition_variable releasedChanged;
    bool released = false;
    HttpServer server([&](httplib::Server& routes) {
        routes.Get(R"(/s/.*)", [&](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            releasedChanged.wait_for(lock, 60s, [&] { return released; });
            response.set_content("", "text/html");
        });
    });
    const ChildRun run = runProbe(siteOf(server), "close-mid-request", offscreenEnvironment());
    {
        std::lock_guard lock(mutex);
        released = true;
        releasedChanged.notify_all();
    }
    ASSERT_TRUE(run.finished) << "the program did not exit; stderr: " << run.errors;
    EXPECT_FALSE(run.crashed) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_LT(run.took, 15s);
    ASSERT_FALSE(run.lines.empty()) << run.errors;
    EXPECT_EQ(run.lines[0], "采集失败：已取消");
}

// QApplication takes the C library's locale from the environment; under
// German the C library writes a decimal comma, the status line still a dot.
TEST(AppProcess, ElapsedTimeHasADotUnderAGermanLocale) {
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const QString localeName = QStringLiteral("de_DE.UTF-8");
    const ChildRun localedef =
        runChild(QStringLiteral("localedef"),
                 {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                  QStringLiteral("UTF-8"), locales.filePath(localeName)},
                 QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(localedef.finished) << "localedef (Debian package locales)";
    ASSERT_EQ(localedef.exitCode, 0) << localedef.errors;

    HttpServer server([](httplib::Server& routes) {
        routes.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
            // Long enough for a time with a fractional part.
            std::this_thread::sleep_for(120ms);
            response.set_content(resultPageHtml("老炮儿", 1, 20), "text/html; charset=utf-8");
        });
    });
    QProcessEnvironment environment = offscreenEnvironment();
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LC_ALL"), localeName);
    const ChildRun run = runProbe(siteOf(server), "collect", environment);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 3u) << run.errors;
    ASSERT_EQ(run.lines[2], "0,016") << "the program did not run under the German locale";
    EXPECT_EQ(run.lines[1], "此次采集共耗时0.016秒");
    EXPECT_TRUE(std::regex_match(run.lines[0], std::regex("此次采集共耗时[0-9]+\\.[0-9]+秒")))
        << run.lines[0];
}

// A right click in the keyword box shows Qt's own texts in Chinese like the
// window, whatever the locale (here the C one).
TEST(AppProcess, KeywordBoxContextMenuIsChinese) {
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = childEnvironment(home, QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const ChildRun run =
        runChild(QStringLiteral(VANTREL_APP_PROBE), {QStringLiteral("toolkit-texts")}, environment);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> texts;
    for (const std::string& line : run.lines)
        texts.push_back(withoutShortcut(QString::fromStdString(line)).toStdString());
    // A line edit's menu, in Qt's order.
    std::vector<std::string> expected;
    for (const char* english :
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        expected.push_back(qtChineseTexts.at(QString::fromLatin1(english)).toStdString());
    EXPECT_EQ(texts, expected) << run.errors;
}

// The whole program against a site that is slow to answer: a screen reader
// hears that the search runs, then how much has come, and at the end the
// time it took, with the page and its rows as the detail.
TEST(AppProcess, StatusLineTellsTheWaitThenTheResult) {
    constexpr std::size_t firstPiece = 20 * 1024;
    HttpServer server([](httplib::Server& routes) {
        routes.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
            // Binary, so the server sends it as it comes instead of compressing it.
            response.set_chunked_content_provider(
                "application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
                    const std::string piece =
                        offset == 0 ? "<!--" + std::string(firstPiece - 7, '-') + "-->"
                                    : resultPageHtml("老炮儿", 1, 20);
                    std::this_thread::sleep_for(offset == 0 ? 800ms : 1500ms);
                    sink.write(piece.data(), piece.size());
                    if (offset != 0) sink.done();
                    return true;
                });
        });
    });
    const ChildRun run = runProbe(siteOf(server), "progress", offscreenEnvironment());
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> lines = run.lines;
    // A slow build may still read out the whole body's size while the rows are searched.
    if (lines.size() == 5 && lines[2].starts_with("heard: 正在采集… "))
        lines.erase(lines.begin() + 2);
    ASSERT_EQ(lines.size(), 4u) << run.errors;
    EXPECT_EQ(lines[0], "heard: 正在采集…（按 Esc 取消）");
    EXPECT_EQ(lines[1], "heard: 正在采集… 20 KB（按 Esc 取消）");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("final: 此次采集共耗时[0-9.]+秒")))
        << lines[2];
    EXPECT_EQ(lines[3], "detail: 第 1 页，20 条结果");
}

}  // namespace
