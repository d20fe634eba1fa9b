// Ctrl+, in the real window: the site dialog checks what the user types as
// --site is checked, saves it in the settings file and points the next
// request at it; a site given with --site holds for its run.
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

#include <functional>
#include <string>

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
        const char* reason;
    };
    const Refused refusals[] = {
        {"ftp://example.org", "it does not start with http:// or https://"},
        {"http://example.org/s/", "a path is not allowed"},
        {"http://example.org:0", "the port must be a number from 1 to 65535"},
        {"", "it does not start with http:// or https://"},
    };
    withDialog([&](SiteDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("搜索站点"));
        EXPECT_EQ(dialog.siteBox->text().toStdString(),
                  "http://" + std::string(buildConfig::searchHost));
        EXPECT_FALSE(dialog.noteLabel->isVisible());
        for (const Refused& refused : refusals) {
            SCOPED_TRACE(refused.site);
            confirm(dialog, QString::fromUtf8(refused.site));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.refusalLabel->isVisible());
            const std::string shown = dialog.refusalLabel->text().toStdString();
            EXPECT_TRUE(shown.starts_with("站点地址无效：")) << shown;
            EXPECT_NE(shown.find(refused.reason), std::string::npos) << shown;
            EXPECT_EQ(settingsText(), "[General]\nkept=yes\n");
        }
        confirm(dialog, QString::fromStdString(served + "/"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(searchSiteText(), served);
    EXPECT_NE(settingsText().indexOf("kept=yes"), -1) << settingsText().toStdString();
    const SiteSetting saved = readSiteSetting();
    ASSERT_TRUE(saved.site) << saved.error;
    EXPECT_EQ(saved.site->scheme + "://" + saved.site->authority, served);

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
        confirm(dialog, QStringLiteral("https://mirror.example.org:8443"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(searchSiteText(), served);
    const SiteSetting saved = readSiteSetting();
    ASSERT_TRUE(saved.site) << saved.error;
    EXPECT_EQ(saved.site->authority, "mirror.example.org:8443");
    click(window().采集按钮);
    EXPECT_EQ(requestedPaths().size(), 1u);
}

// A settings file that cannot be written is told in the dialog; the site in
// use stays as it was.
TEST_F(SiteDialogTest, UnwritableSettingsAreToldAndNothingChanges) {
    // A plain file where the settings folder should be: no folder can be made
    // in it, whoever runs the test.
    QFile blocker(configHome());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    withDialog([](SiteDialog& dialog) {
        confirm(dialog, QStringLiteral("https://mirror.example.org"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.refusalLabel->text().startsWith(QStringLiteral("无法保存设置：")))
            << dialog.refusalLabel->text().toStdString();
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
    withDialog([](SiteDialog& dialog) {
        confirm(dialog, QStringLiteral("https://mirror.example.org"));
        EXPECT_TRUE(dialog.isVisible());
        const std::string shown = dialog.refusalLabel->text().toStdString();
        EXPECT_TRUE(shown.starts_with("无法保存设置：")) << shown;
        EXPECT_NE(shown.find("larger than 64 KiB"), std::string::npos) << shown;
        dialog.reject();
    });
    EXPECT_EQ(settingsText(), full);
    EXPECT_EQ(searchSiteText(), "http://" + std::string(buildConfig::searchHost));
}

}  // namespace
