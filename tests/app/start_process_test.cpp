// How the real program starts in a process of its own: --help and --version,
// usage errors from the command line, a bad settings file told in the site
// dialog over the window, a first start asking for a site, what they quote
// shown escaped, no display or a platform that cannot be loaded, and the site
// the user names being the one searched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "build_config.h"
#include "tests/app/child_process.h"
#include "tests/net/http_server.h"
#include "tests/net/test_certificate.h"
#include "tools/demo-site/demo_pages.h"

namespace {

const QString noDisplay;  // no platform named, and neither DISPLAY nor WAYLAND_DISPLAY

QStringList toArguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return list;
}

ChildRun runVantrel(const std::vector<std::string>& arguments, const QProcessEnvironment& env) {
    return runChild(QStringLiteral(VANTREL_BINARY), toArguments(arguments), env);
}

// The probe prints the status line once the window is up and a collect has run.
ChildRun runProbe(const std::vector<std::string>& arguments, const QProcessEnvironment& env) {
    return runChild(QStringLiteral(VANTREL_APP_PROBE),
                    QStringList{QStringLiteral("collect")} + toArguments(arguments), env);
}

// The probe's site-dialog step: what the dialog over the window showed.
ChildRun runSiteDialogProbe(const std::vector<std::string>& arguments,
                            const QProcessEnvironment& env) {
    return runChild(QStringLiteral(VANTREL_APP_PROBE),
                    QStringList{QStringLiteral("site-dialog")} + toArguments(arguments), env);
}

// The probe's line that starts with `name` and ": ", without them; "(none)" when none does.
std::string shown(const ChildRun& run, const std::string& name) {
    for (const std::string& line : run.lines)
        if (line.starts_with(name + ": ")) return line.substr(name.size() + 2);
    return "(none)";
}

std::string settingsFile(const QTemporaryDir& home) {
    return home.filePath(QStringLiteral("config/vantrel/vantrel.conf")).toStdString();
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct AnswerCase {
    std::vector<std::string> arguments;
    QString platform;
    bool version;  // the version line, else the usage
    bool quiet;    // nothing on stderr; Qt warns of a display it could not reach
};

TEST(StartProcess, HelpAndVersionAnswerOnStdoutWithoutADisplay) {
    const AnswerCase cases[] = {
        {{"--help"}, noDisplay, false, true},
        {{"-h"}, noDisplay, false, true},
        {{"--version"}, noDisplay, true, true},
        {{"-platform", "offscreen", "--version"}, noDisplay, true, true},
        {{"--site", "http://example.org", "--help"}, noDisplay, false, true},
        {{"--version"}, QStringLiteral("offscreen"), true, true},
        // The display named does not answer: Qt falls back instead of aborting.
        {{"--help"}, QStringLiteral("xcb"), false, false},
        {{"-display", ":4093", "--version"}, noDisplay, true, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        const ChildRun run = runVantrel(c.arguments, childEnvironment(home, c.platform));
        const std::string line =
            testing::PrintToString(c.arguments) + " " + c.platform.toStdString();
        ASSERT_TRUE(run.finished) << line;
        EXPECT_FALSE(run.crashed) << line << run.errors;
        EXPECT_EQ(run.exitCode, 0) << line << run.errors;
        if (c.version) {
            EXPECT_EQ(run.output, std::string("vantrel ") + VANTREL_PROJECT_VERSION + "\n") << line;
        } else {
            EXPECT_TRUE(run.output.starts_with("usage: vantrel")) << line << run.output;
            EXPECT_TRUE(has(run.output, settingsFile(home))) << line << run.output;
        }
        if (c.quiet) {
            EXPECT_EQ(run.errors, "") << line;
        }
    }
}

struct RefusalCase {
    std::vector<std::string> arguments;
    std::string errorHas;
};

// Told on stderr with the usage, exit code 2, and the window never opens: the
// probe's scripted step, which waits for the window, prints nothing.
TEST(StartProcess, UsageErrorsAreToldAndExitTwo) {
    const RefusalCase cases[] = {
        {{"--bogus"}, "vantrel: unknown option --bogus\n"},
        {{"--site", "http://example.org/path"}, "vantrel: --site: a path is not allowed"},
        {{"--site"}, "vantrel: --site needs a URL\n"},
        {{"--site=https://example.org:65536"}, "vantrel: --site: the port must be"},
        {{"-platform", "offscreen", "stray"}, "vantrel: unexpected argument stray\n"},
        // The command line stays strict where the site dialog forgives.
        {{"--site", "www.example.org"}, "vantrel: --site: it does not start with http://"},
        {{"--site", "127.0.0.1:8080"}, "vantrel: --site: it does not start with http://"},
        {{"--site", "https://example.org/s/abc/2"}, "vantrel: --site: a path is not allowed"},
    };
    for (const auto& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        QTemporaryDir home;
        const ChildRun runs[] = {
            runVantrel(c.arguments, childEnvironment(home, noDisplay)),
            runProbe(c.arguments, childEnvironment(home, QStringLiteral("offscreen"))),
        };
        for (const ChildRun& run : runs) {
            ASSERT_TRUE(run.finished) << line;
            EXPECT_FALSE(run.crashed) << line << run.errors;
            EXPECT_EQ(run.exitCode, 2) << line << run.errors;
            EXPECT_TRUE(has(run.errors, c.errorHas)) << line << run.errors;
            EXPECT_TRUE(has(run.errors, "\nusage: vantrel")) << line << run.errors;
            EXPECT_EQ(run.output, "") << line;
        }
    }
}

// A settings file that is no plain small file is refused, named, without
// being opened: a FIFO would block the start for ever, a huge file hold it up.
// With no display the start then ends for want of one.
TEST(StartProcess, SettingsFileThatIsNoSmallPlainFileIsRefused) {
    struct Case {
        const char* what;
        std::function<bool(const QString& path)> make;
        std::string errorHas;
    };
    const Case cases[] = {
        {"a FIFO",
         [](const QString& path) { return mkfifo(path.toLocal8Bit().constData(), 0600) == 0; },
         ": it is not a regular file"},
        {"a folder", [](const QString& path) { return QDir().mkpath(path); },
         ": it is not a regular file"},
        {"a file of 1 GiB",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize(qint64{1} << 30);
         },
         ": the file is larger than 64 KiB"},
        {"a site value of 60,000 characters",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) &&
                    file.write("[General]\nsite=https://" + QByteArray(60'000, 'a') + "\n") > 0;
         },
         ": site: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/vantrel"))));
        ASSERT_TRUE(c.make(QString::fromStdString(settingsFile(home))));
        const ChildRun run = runVantrel({}, childEnvironment(home, noDisplay));
        ASSERT_TRUE(run.finished) << "the start did not end";
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_TRUE(has(run.errors, "vantrel: " + settingsFile(home) + c.errorHas))
            << run.errors.substr(0, 500);
        // The value is not quoted whole, whatever its size.
        EXPECT_LT(run.errors.size(), 4000u);
    }
}

// An argument is quoted in an error at most 200 characters long, whatever its size.
TEST(StartProcess, AHugeArgumentIsQuotedShort) {
    for (const std::string& argument :
         {"--" + std::string(100'000, 'x'), "stray" + std::string(100'000, 'y')}) {
        QTemporaryDir home;
        const ChildRun run = runVantrel({argument}, childEnvironment(home, noDisplay));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << run.errors.substr(0, 300);
        const std::string firstLine = run.errors.substr(0, run.errors.find('\n'));
        EXPECT_TRUE(has(firstLine, argument.substr(0, 200) + "... (" +
                                       std::to_string(argument.size()) + " bytes in all)"))
            << firstLine.substr(0, 300);
        EXPECT_LT(firstLine.size(), 300u);
    }
}

// Qt itself aborts when it finds no display; the program says why it stops.
TEST(StartProcess, NoDisplayIsToldWithoutACrash) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--site", "https://example.org/"}}) {
        QTemporaryDir home;
        const ChildRun run = runVantrel(arguments, childEnvironment(home, noDisplay));
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.crashed) << run.errors;
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_TRUE(has(run.errors, "vantrel: no display")) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

// Bytes that would steer the terminal or turn the text after them around.
const std::string hostile = "\x1b]0;pwned\x07\u202e";
const std::string hostileShown = "\\x1b]0;pwned\\x07\\u202e";

bool holdsRawControls(const std::string& text) {
    return has(text, "\x1b") || has(text, "\x07") || has(text, "\u202e");
}

// What the user gave is quoted escaped, an argument or the settings folder
// the environment names: neither can retitle the terminal or reverse the text
// of the message, nor the text of the site dialog.
TEST(StartProcess, OutsideTextInARefusalIsEscaped) {
    struct Case {
        std::vector<std::string> arguments;
        std::string errorHas;
    };
    const Case cases[] = {
        {{"--bogus" + hostile}, "vantrel: unknown option --bogus" + hostileShown + "\n"},
        {{"-platform", "offscreen", "stray" + hostile},
         "vantrel: unexpected argument stray" + hostileShown + "\n"},
    };
    for (const auto& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        QTemporaryDir home;
        const ChildRun run = runVantrel(c.arguments, childEnvironment(home, noDisplay));
        ASSERT_TRUE(run.finished) << line;
        EXPECT_EQ(run.exitCode, 2) << line << run.errors;
        EXPECT_FALSE(holdsRawControls(run.errors)) << line << run.errors;
        EXPECT_TRUE(has(run.errors, c.errorHas)) << line << run.errors;
        // The usage after it keeps its own lines.
        EXPECT_TRUE(has(run.errors, "\nusage: vantrel")) << line << run.errors;
    }
}

// A bad settings file in a folder whose name would steer a terminal is named
// escaped on stderr and in the site dialog alike.
TEST(StartProcess, AHostileSettingsFolderIsNamedEscaped) {
    QTemporaryDir home;
    const QString folder = home.filePath(QString::fromStdString("x" + hostile));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/vantrel")));
    QFile file(folder + QStringLiteral("/vantrel/vantrel.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nsite=ftp://example.org\n");
    file.close();
    const std::string shownFile =
        home.path().toStdString() + "/x" + hostileShown + "/vantrel/vantrel.conf";
    for (const QString& platform : {noDisplay, QStringLiteral("offscreen")}) {
        SCOPED_TRACE(platform.toStdString());
        QProcessEnvironment environment = childEnvironment(home, platform);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
        const ChildRun run =
            platform.isEmpty() ? runVantrel({}, environment) : runSiteDialogProbe({}, environment);
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(holdsRawControls(run.errors)) << run.errors;
        EXPECT_TRUE(has(run.errors, "vantrel: " + shownFile + ": site: ")) << run.errors;
        EXPECT_FALSE(holdsRawControls(run.output)) << run.output;
        if (!platform.isEmpty()) {
            EXPECT_TRUE(shown(run, "refusal").starts_with("设置文件 " + shownFile + " 中的"))
                << run.output;
        }
    }
}

// A platform Qt cannot load ends the start with a message and status 1, as
// no display does, instead of Qt's abort: whether no plugin has the name or
// the one found cannot reach its display.
TEST(StartProcess, APlatformThatCannotBeLoadedIsToldWithoutACrash) {
    struct Case {
        std::vector<std::string> arguments;
        QString platform;   // QT_QPA_PLATFORM
        std::string named;  // as the message names the platform
    };
    const Case cases[] = {
        {{"-platform", "nonexistent"}, noDisplay, "\"nonexistent\""},
        {{"--platform", "nonexistent", "--site", "http://example.org"},
         QStringLiteral("offscreen"),
         "\"nonexistent\""},
        {{"-platform", "xcb"}, noDisplay, "\"xcb\""},
        {{"-platform", hostile}, noDisplay, "\"" + hostileShown + "\""},
    };
    for (const auto& c : cases) {
        const std::string line =
            testing::PrintToString(c.arguments) + " " + c.platform.toStdString();
        QTemporaryDir home;
        const ChildRun run = runVantrel(c.arguments, childEnvironment(home, c.platform));
        ASSERT_TRUE(run.finished) << line;
        EXPECT_FALSE(run.crashed) << line << run.errors;
        EXPECT_EQ(run.exitCode, 1) << line << run.errors;
        EXPECT_TRUE(has(run.errors, "vantrel: 无法载入图形平台 " + c.named +
                                        "，窗口无法打开 "
                                        "(the toolkit's platform " +
                                        c.named + " could not be loaded"))
            << line << run.errors;
        // Qt's own words follow, escaped like the rest of what Qt says.
        EXPECT_TRUE(has(run.errors, "\nvantrel: Qt: ")) << line << run.errors;
        EXPECT_FALSE(holdsRawControls(run.errors)) << line << run.errors;
        EXPECT_EQ(run.output, "") << line;
    }
}

// A site that answers every search with a result page and records the targets asked.
class RecordingSite {
public:
    explicit RecordingSite(std::unique_ptr<httplib::Server> server = nullptr,
                           const std::string& scheme = "http")
        : server_(server ? std::move(server) : std::make_unique<httplib::Server>(), scheme,
                  [this](httplib::Server& routes) { addRoutes(routes); }) {}

    std::string url() const { return server_.url(""); }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        targets_.clear();
    }

private:
    void addRoutes(httplib::Server& routes) {
        routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        routes.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(resultPageHtml("老炮儿", 1, 20), "text/html; charset=utf-8");
        });
    }

    std::mutex mutex_;
    std::vector<std::string> targets_;
    HttpServer server_;
};

const std::regex collected("此次采集共耗时[0-9]+\\.[0-9]+秒");

bool searchedOnce(RecordingSite& site) {
    const std::vector<std::string> targets = site.targets();
    return targets.size() == 1 && targets[0].starts_with("/s/%E8%80%81%E7%82%AE%E5%84%BF");
}

std::string upperScheme(const std::string& url) {
    return "HTTP" + url.substr(4) + "/";
}

// The command line wins over the settings file; the file is not read then.
TEST(StartProcess, TheNamedSiteIsTheOneSearched) {
    RecordingSite named;
    RecordingSite other;
    struct Case {
        std::vector<std::string> arguments;
        std::string settings;
    };
    const Case cases[] = {
        {{"--site", named.url()}, ""},
        {{"--site=" + upperScheme(named.url())}, ""},
        {{}, "[General]\nsite=" + named.url() + "\n"},
        {{}, "[General]\nsite=\"" + upperScheme(named.url()) + "\"\n"},
        {{"--site", named.url()}, "[General]\nsite=" + other.url() + "\n"},
        {{"--site", named.url()}, "[General]\nsite=ftp://example.org\n"},
    };
    for (const auto& c : cases) {
        const std::string line = testing::PrintToString(c.arguments) + " " + c.settings;
        QTemporaryDir home;
        if (!c.settings.empty()) writeSettings(home, c.settings);
        const ChildRun run =
            runProbe(c.arguments, childEnvironment(home, QStringLiteral("offscreen")));
        ASSERT_TRUE(run.finished) << line;
        EXPECT_EQ(run.exitCode, 0) << line << run.errors;
        ASSERT_FALSE(run.lines.empty()) << line << run.errors;
        EXPECT_TRUE(std::regex_match(run.lines[0], collected)) << line << run.lines[0];
        EXPECT_TRUE(searchedOnce(named)) << line << testing::PrintToString(named.targets());
        EXPECT_EQ(other.targets().size(), 0u) << line;
        named.forget();
    }
}

// The scheme given is the one used: https reaches a TLS site; http, asked of
// the same site, fails without a search reaching it.
TEST(StartProcess, HttpsSiteIsFetchedOverTls) {
    const TestCertificate certificate;
    RecordingSite site(
        std::make_unique<httplib::SSLServer>(certificate.cert().c_str(), certificate.key().c_str()),
        "https");
    QTemporaryDir home;
    QProcessEnvironment environment = childEnvironment(home, QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTREL_PROBE_CA_FILE"),
                       QString::fromStdString(certificate.cert()));

    const ChildRun secure = runProbe({"--site", site.url()}, environment);
    ASSERT_TRUE(secure.finished);
    EXPECT_EQ(secure.exitCode, 0) << secure.errors;
    ASSERT_FALSE(secure.lines.empty()) << secure.errors;
    EXPECT_TRUE(std::regex_match(secure.lines[0], collected)) << secure.lines[0];
    EXPECT_TRUE(searchedOnce(site)) << testing::PrintToString(site.targets());

    site.forget();
    const ChildRun plain = runProbe({"--site", "http" + site.url().substr(5)}, environment);
    ASSERT_TRUE(plain.finished);
    EXPECT_EQ(plain.exitCode, 0) << plain.errors;
    ASSERT_FALSE(plain.lines.empty()) << plain.errors;
    EXPECT_TRUE(plain.lines[0].starts_with("采集失败")) << plain.lines[0];
    EXPECT_EQ(site.targets().size(), 0u) << testing::PrintToString(site.targets());
}

const std::string buildSite = "http://127.0.0.1:8765";

// A settings file whose site the reader refuses no longer ends the start: the
// window opens with the site dialog over it, showing the value refused (or,
// when the file itself is refused, the site in use) and why, in Chinese and
// as the box's accessible description; stderr tells it in English. Without a
// display the start ends for want of one, the file's fault told all the same.
TEST(StartProcess, ABadSettingsFileOpensTheWindowWithTheSiteDialog) {
    using namespace std::string_literals;
    struct Case {
        std::string settings;
        std::string site;        // in the dialog's box
        std::string refusalHas;  // after the Chinese sentence's start with the file's path
        std::string errorHas;    // on stderr, after the file's path
    };
    const Case cases[] = {
        {"[General]\nsite=ftp://example.org\n", "ftp://example.org",
         " 中的站点 site 无效：地址不是以 http:// 或 https:// 开头",
         ": site: it does not start with http://"},
        {"[General]\nsite=www.example.org\n", "www.example.org",
         " 中的站点 site 无效：地址不是以 http:// 或 https:// 开头",
         ": site: it does not start with http://"},
        // One value: a comma makes no list.
        {"[General]\nsite=http://a,http://b\n", "http://a,http://b",
         " 中的站点 site 无效：地址中不能含有路径", ": site: a path is not allowed"},
        {"[General]\nsite=\n", "", " 中的站点 site 无效：地址不是以", ": site: it does not start"},
        {"[General]\nsite=\"http://user@example.org\"\n", "http://user@example.org",
         " 中的站点 site 无效：地址中不能含有用户信息", ": site: user info"},
        {"[General]\nsite=@Invalid()\n", "@Invalid()", " 中的站点 site 无效：地址不是以",
         ": site: it does not start with http://"},
        {"\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0]\0\n\0"s, buildSite,
         " 不是可读的设置文本（“it is UTF-16 text: only UTF-8 text is read”）",
         ": it is UTF-16 text"},
        {"\x1F\x8B\x08\x00\xA5\x5C\x00\x00"s, buildSite,
         " 不是可读的设置文本（“line 1 holds the control character 0x1F",
         ": line 1 holds the control character 0x1F"},
        {"[General]\nsite http://example.org\n", buildSite,
         " 不是可读的设置文本（“line 2 of [General] is no setting",
         ": line 2 of [General] is no setting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        QTemporaryDir home;
        writeSettings(home, c.settings);
        const std::string error = "vantrel: " + settingsFile(home) + c.errorHas;

        const ChildRun run =
            runSiteDialogProbe({}, childEnvironment(home, QStringLiteral("offscreen")));
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(has(run.errors, error)) << run.errors;
        EXPECT_EQ(shown(run, "title"), "搜索站点");
        EXPECT_EQ(shown(run, "site"), c.site);
        const std::string refusal = shown(run, "refusal");
        EXPECT_TRUE(refusal.starts_with("设置文件 " + settingsFile(home) + c.refusalHas))
            << refusal;
        EXPECT_EQ(shown(run, "described"), refusal);
        EXPECT_EQ(shown(run, "window"), "usable");

        const ChildRun headless = runVantrel({}, childEnvironment(home, noDisplay));
        ASSERT_TRUE(headless.finished);
        EXPECT_EQ(headless.exitCode, 1) << headless.errors;
        EXPECT_TRUE(has(headless.errors, error)) << headless.errors;
        EXPECT_TRUE(has(headless.errors, "vantrel: no display")) << headless.errors;
    }
}

// Saving from that dialog mends the value alone, the rest of the user's file
// kept byte for byte, and the site saved is the one searched.
TEST(StartProcess, TheDialogOverABadSettingsFileSavesTheGoodSite) {
    RecordingSite site;
    QTemporaryDir home;
    writeSettings(home, "# mine\r\n[General]\r\nsite = \"www.example.org\"\r\nkept=yes\r\n");
    QProcessEnvironment environment = childEnvironment(home, QStringLiteral("offscreen"));
    // Typed as a user would, without the scheme.
    const std::string typed = site.url().substr(std::string("http://").size());
    environment.insert(QStringLiteral("VANTREL_PROBE_SITE"), QString::fromStdString(typed));
    const ChildRun run = runSiteDialogProbe({}, environment);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(shown(run, "closed"), "yes") << run.output;
    EXPECT_EQ(shown(run, "status"), "已设置搜索站点：" + site.url());
    EXPECT_EQ(shown(run, "window"), "usable");
    QFile file(QString::fromStdString(settingsFile(home)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "# mine\r\n[General]\r\nsite = \"" + site.url() + "\"\r\nkept=yes\r\n");

    // The next start takes the saved site without asking.
    const ChildRun next = runProbe({}, childEnvironment(home, QStringLiteral("offscreen")));
    ASSERT_TRUE(next.finished) << next.errors;
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    ASSERT_FALSE(next.lines.empty()) << next.errors;
    EXPECT_TRUE(searchedOnce(site)) << testing::PrintToString(site.targets());
}

// A first start (no --site, no site in the settings file, a build whose site
// is the demo site's address) opens the window with the site dialog over it,
// asking for a site on one line; cancelling it leaves the window usable.
TEST(StartProcess, AFirstStartAsksForTheSite) {
    if (std::string("http://") + buildConfig::searchHost != buildSite)
        GTEST_SKIP() << "this build names a site of its own, which it searches without asking";
    for (const std::string settings : {"", "[General]\nkept=yes\n"}) {
        SCOPED_TRACE(settings);
        QTemporaryDir home;
        if (!settings.empty()) writeSettings(home, settings);
        const ChildRun run =
            runSiteDialogProbe({}, childEnvironment(home, QStringLiteral("offscreen")));
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(shown(run, "title"), "搜索站点");
        EXPECT_EQ(shown(run, "note"), "请输入要搜索的站点地址，例如 https://example.org");
        EXPECT_EQ(shown(run, "note lines"), "1");
        EXPECT_EQ(shown(run, "site"), "");
        EXPECT_EQ(shown(run, "refusal"), "(none)");
        EXPECT_EQ(shown(run, "window"), "usable");
        // Nothing is wrong, so the program tells nothing on stderr.
        EXPECT_FALSE(has(run.errors, "vantrel: ")) << run.errors;
    }
}

}  // namespace
