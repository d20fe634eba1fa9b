// Ctrl+, in the real window: the site dialog reads the site in what the user
// types or pastes, checks it as --site is checked, tells a refusal in Chinese,
// saves it in the settings file, points the next request at it and confirms
// it in the status line; a site given with --site holds for its run.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "app/site_choice.h"
#include "app/start_options.h"
#include "build_config.h"
#include "search/search_address.h"
#include "tests/app/app_fixture.h"
#include "tools/demo-site/demo_pages.h"
#include "ui/site_dialog.h"
#include "ui/toolkit.h"

namespace {

class SiteDialogTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(home_.isValid());
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        setSearchSite({"http", buildConfig::searchHost});
        AppFixture::TearDown();
    }

    QString configHome() const { return home_.filePath(QStringLiteral("config")); }
    QString settingsPath() const { return configHome() + QStringLiteral("/vantrel/vantrel.conf"); }

    QByteArray settingsText() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Presses Ctrl+, and runs `steps` on the dialog it opens; a dialog the
    // steps leave open is cancelled afterwards, and that is a failure.
    void withDialog(const std::function<void(SiteDialog&)>& steps) {
        bool opened = false;
        bool leftOpen = false;
        QTimer::singleShot(0, &window(), [&] {
            auto* dialog = qobject_cast<SiteDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            opened = true;
            steps(*dialog);
            if (dialog->isVisible()) {
                leftOpen = true;
                dialog->reject();
            }
        });
        QTest::keyClick(window().搜索编辑框, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE(opened) << "Ctrl+, opened no site dialog";
        EXPECT_FALSE(leftOpen) << "the dialog did not close";
    }

    static void confirm(SiteDialog& dialog, const QString& site) {
        dialog.siteBox->setText(site);
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
    }

    QTemporaryDir home_;
    QByteArray savedConfigHome_;
};

// A bad value is refused in the dialog with its reason and nothing is saved;
// a good one is saved beside the file's other settings and searched at once.
TEST_F(SiteDialogTest, ChecksSavesAndUsesTheSite) {
    serve([](httplib::Server& server) { addDemoRoutes(server); });
    const std::string served = searchSiteText();
    setSearchSite({"http", buildConfig::searchHost});
    ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/vantrel")));
    QFile existing(settingsPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("[General]\nkept=yes\n");
    existing.close();

    struct Refused {
        const char* site;
        const char* reason;  // after "站点地址无效："
    };
    const Refused refusals[] = {
        {"ftp://example.org", "地址不是以 http:// 或 https:// 开头"},
        {"http://example.org:0", "端口必须是 1 到 65535 之间的数，不带前导零"},
        {"example.org:65536", "端口必须是 1 到 65535 之间的数，不带前导零"},
        {"", "地址中没有主机名"},
        {"http://", "地址中没有主机名"},
        {"exa mple.org", "地址中含有空格或控制字符"},
        {"example.org\x01", "地址中含有空格或控制字符"},
        {"https://example.org/s/a b", "地址中含有空格或控制字符"},
        {"http://例子.org", "地址中含有非 ASCII 字符（国际化域名请写成 xn-- 形式）"},
        {"https://user@example.org/s/x", "地址中不能含有用户信息（名字@）"},
        {"[::1", "[::1 不是有效的方括号 IPv6 地址"},
        {"1.2.3.999:80", "1.2.3.999 不是有效的 IPv4 地址"},
        {"exa_mple.org", "exa_mple.org 不是有效的主机名"},
    };
    withDialog([&](SiteDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("搜索站点"));
        EXPECT_EQ(dialog.siteBox->text().toStdString(),
                  "http://" + std::string(buildConfig::searchHost));
        EXPECT_FALSE(dialog.noteLabel->isVisible());
        EXPECT_EQ(dialog.siteBox->accessibleDescription(), QString());
        for (const Refused& refused : refusals) {
            SCOPED_TRACE(refused.site);
            confirm(dialog, QString::fromUtf8(refused.site));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.refusalLabel->isVisible());
            EXPECT_EQ(dialog.refusalLabel->text().toStdString(),
                      std::string("站点地址无效：") + refused.reason);
            // A screen reader reads the refusal with the box.
            EXPECT_EQ(dialog.siteBox->accessibleDescription(), dialog.refusalLabel->text());
            EXPECT_EQ(settingsText(), "[General]\nkept=yes\n");
        }
        confirm(dialog, QString::fromStdString(served + "/"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(searchSiteText(), served);
    EXPECT_NE(settingsText().indexOf("kept=yes"), -1) << settingsText().toStdString();
    const SiteSetting saved = readSiteSetting();
    ASSERT_TRUE(saved.site) << saved.problem.english();
    EXPECT_EQ(saved.site->scheme + "://" + saved.site->authority, served);

    click(window().采集按钮);
    EXPECT_EQ(requestedPaths().size(), 1u);
    EXPECT_EQ(rowCount(window().超级列表框1), 20);
}

// A site typed without its scheme, or pasted with a search's path, is taken
// as its site; the status line confirms it in place of the failure the old
// site left, text and detail alike.
TEST_F(SiteDialogTest, ASaveConfirmsItselfInPlaceOfTheOldFailure) {
    serve([](httplib::Server& server) { addDemoRoutes(server); });
    const std::string served = searchSiteText();
    const std::string authority = served.substr(std::string("http://").size());
    serveNothing();
    click(window().采集按钮);
    ASSERT_TRUE(statusLine().starts_with("采集失败")) << statusLine();
    ASSERT_FALSE(statusDetail().empty());
    const std::string failedDetail = statusDetail();

    withDialog([&](SiteDialog& dialog) {
        confirm(dialog, QString::fromStdString(authority + "/s/%E8%80%81/2?x=1#top"));
        EXPECT_FALSE(dialog.isVisible()) << dialog.refusalLabel->text().toStdString();
    });
    EXPECT_EQ(searchSiteText(), served);
    EXPECT_EQ(statusLine(), "已设置搜索站点：" + served);
    const std::string detail = statusDetail();
    EXPECT_TRUE(detail.starts_with("已设置搜索站点：" + served)) << detail;
    EXPECT_NE(detail, failedDetail);
    EXPECT_EQ(detail.find("失败"), std::string::npos) << detail;

    click(window().采集按钮);
    EXPECT_EQ(requestedPaths().size(), 1u);
    EXPECT_EQ(rowCount(window().超级列表框1), 20);
}

TEST_F(SiteDialogTest, CancelChangesNothing) {
    withDialog([](SiteDialog& dialog) {
        dialog.siteBox->setText(QStringLiteral("https://mirror.example.org"));
        dialog.buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(searchSiteText(), "http://" + std::string(buildConfig::searchHost));
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// The window of a run that --site named.
class SiteFromCommandLineTest : public SiteDialogTest {
protected:
    void SetUp() override {
        siteFromCommandLine_ = true;
        SiteDialogTest::SetUp();
    }
};

// The run that --site named keeps its site; the dialog says so and saves the
// new one for later runs.
TEST_F(SiteFromCommandLineTest, SiteFromTheCommandLineHoldsForItsRun) {
    serve([](httplib::Server& server) { addDemoRoutes(server); });
    const std::string served = searchSiteText();
    withDialog([&](SiteDialog& dialog) {
        EXPECT_EQ(dialog.siteBox->text().toStdString(), served);
        EXPECT_TRUE(dialog.noteLabel->isVisible());
        EXPECT_NE(dialog.noteLabel->text().indexOf(QStringLiteral("--site")), -1);
        // Pasted from the mirror's search page.
        confirm(dialog, QStringLiteral("https://mirror.example.org:8443/s/abc/2"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(searchSiteText(), served);
    EXPECT_EQ(statusLine(), "已保存搜索站点：https://mirror.example.org:8443");
    const SiteSetting saved = readSiteSetting();
    ASSERT_TRUE(saved.site) << saved.problem.english();
    EXPECT_EQ(saved.site->authority, "mirror.example.org:8443");
    click(window().采集按钮);
    EXPECT_EQ(requestedPaths().size(), 1u);
}

// A settings file that cannot be written is told in the dialog in Chinese,
// its path escaped, the system's words quoted after it; the site in use stays
// as it was.
TEST_F(SiteDialogTest, UnwritableSettingsAreToldAndNothingChanges) {
    // A folder whose name would steer a terminal, and in it a plain file where
    // the settings folder should be: no folder can be made in it, whoever runs
    // the test.
    const QString hostileHome = home_.filePath(QStringLiteral("x\x1b]0;p\x07\u202e"));
    ASSERT_TRUE(QDir().mkpath(hostileHome));
    qputenv("XDG_CONFIG_HOME", hostileHome.toUtf8());
    QFile blocker(hostileHome + QStringLiteral("/vantrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string shownFile =
        home_.path().toStdString() + "/x\\x1b]0;p\\x07\\u202e/vantrel/vantrel.conf";
    withDialog([&](SiteDialog& dialog) {
        confirm(dialog, QStringLiteral("https://mirror.example.org"));
        EXPECT_TRUE(dialog.isVisible());
        const std::string shown = dialog.refusalLabel->text().toStdString();
        EXPECT_TRUE(shown.starts_with("无法创建设置文件 " + shownFile + " 所在的文件夹（“"))
            << shown;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_EQ(dialog.siteBox->accessibleDescription(), dialog.refusalLabel->text());
        dialog.reject();
    });
    EXPECT_EQ(searchSiteText(), "http://" + std::string(buildConfig::searchHost));
}

// A save that would make the file one the next start refuses is refused in
// the dialog with the reason, and the user's file stays as it was.
TEST_F(SiteDialogTest, SaveThatWouldPassTheBoundIsRefused) {
    ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/vantrel")));
    // As large as a settings file may be: no site line fits.
    const QByteArray full = "#" + QByteArray(64 * 1024 - 12, 'x') + "\n[General]\n";
    QFile existing(settingsPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(full);
    existing.close();
    withDialog([this](SiteDialog& dialog) {
        confirm(dialog, QStringLiteral("https://mirror.example.org"));
        EXPECT_TRUE(dialog.isVisible());
        const std::string shown = dialog.refusalLabel->text().toStdString();
        EXPECT_TRUE(shown.starts_with("没有保存：保存后的设置文件 " + settingsPath().toStdString() +
                                      " 在下次启动时会被拒绝"))
            << shown;
        EXPECT_NE(shown.find("“with the site it would be larger than 64 KiB"), std::string::npos)
            << shown;
        dialog.reject();
    });
    EXPECT_EQ(settingsText(), full);
    EXPECT_EQ(searchSiteText(), "http://" + std::string(buildConfig::searchHost));
}

// What the user types or pastes, and the site the dialog reads in it before
// the check; what it cannot read as a site is left for the check to refuse.
TEST(SiteOfTypedText, TakesTheSiteOutOfWhatIsTypedOrPasted) {
    struct Case {
        const char* typed;
        const char* site;
    };
    const Case cases[] = {
        {"example.org", "http://example.org"},
        {"example.org:8080", "http://example.org:8080"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"[::1]:8080", "http://[::1]:8080"},
        {"[::1]", "http://[::1]"},
        {"https://site.example", "https://site.example"},
        {"https://site.example/", "https://site.example"},
        {"https://site.example/s/abc/2", "https://site.example"},
        {"HTTPS://Site.Example:8443/s/abc?page=2#rows", "HTTPS://Site.Example:8443"},
        {"http://site.example?q=1", "http://site.example"},
        {"http://site.example#top", "http://site.example"},
        {"site.example/s/%E8%80%81", "http://site.example"},
        {"https://site.example/s/老炮儿", "https://site.example"},
        {"", "http://"},
        // Left as they are, for the check to refuse.
        {"ftp://example.org/pub", "ftp://example.org/pub"},
        {"httpx://example.org", "httpx://example.org"},
        {"http:example.org", "http:example.org"},
        {"exa mple.org", "exa mple.org"},
        {" example.org", " example.org"},
        {"https://example.org/s/a b", "https://example.org/s/a b"},
        {"example.org\t", "example.org\t"},
        {"https://example.org/\x7f", "https://example.org/\x7f"},
        {"https://user@example.org/s", "https://user@example.org"},
    };
    for (const Case& c : cases) EXPECT_EQ(siteOfTypedText(c.typed), c.site) << c.typed;
}

// Each kind of refusal has its English wording for the command line and its
// Chinese one for the window, the quoted host in both.
TEST(SiteRefusalWording, EveryKindIsWordedInBothLanguages) {
    using Kind = SiteRefusal::Kind;
    for (int k = static_cast<int>(Kind::spaceOrControl); k <= static_cast<int>(Kind::badPort);
         ++k) {
        const SiteRefusal refusal{static_cast<Kind>(k), "\"h!\""};
        const std::string english = englishReason(refusal);
        const std::string chinese = chineseReason(refusal);
        SCOPED_TRACE(english);
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(chinese.empty());
        EXPECT_NE(english, chinese);
        // Chinese text holds characters of three UTF-8 bytes or more.
        EXPECT_TRUE(std::any_of(chinese.begin(), chinese.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0xE0; }));
        const bool quotes = k == static_cast<int>(Kind::badIpv6) ||
                            k == static_cast<int>(Kind::badIpv4) ||
                            k == static_cast<int>(Kind::badHostName);
        EXPECT_EQ(english.find("\"h!\"") != std::string::npos, quotes);
        EXPECT_EQ(chinese.find("\"h!\"") != std::string::npos, quotes);
    }
    EXPECT_EQ(chineseReason({}), "");
}

// A long host is cut in the wording, with the length told in each language.
TEST(SiteRefusalWording, ALongHostIsCutAndItsLengthToldInEachLanguage) {
    const std::string host = std::string(300, 'a') + "_b";
    SiteRefusal refusal;
    ASSERT_FALSE(parseSiteAddress("http://" + host, refusal));
    ASSERT_EQ(refusal.kind, SiteRefusal::Kind::badHostName);
    EXPECT_EQ(englishReason(refusal),
              std::string(200, 'a') + "... (302 bytes in all) is not a valid host name");
    EXPECT_EQ(chineseReason(refusal), std::string(200, 'a') + "…（共 302 字节） 不是有效的主机名");
}

}  // namespace
